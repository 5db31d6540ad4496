/*
 * Implements the buffered writer: _q is the write cursor and _fin the end of a buffer allocated
 * once. The header's inline writers fill it directly; the functions here handle what does not fit
 * and hand each full block to the destination.
 */
#include "export/ecrivain_utf8.h"

#include "export/destination_export.h"
#include "export/suivi_export.h"

EcrivainUtf8::EcrivainUtf8(DestinationExport& destination, qsizetype taille_bloc, bool crlf,
                           SuiviExport* suivi, qint64 total)
    : _destination(destination)
    , _suivi(suivi)
    , _crlf(crlf)
    , _total(total)
{
    // The floor of 64 bytes keeps room for the 20 bytes entier reserves before writing digits.
    const qsizetype taille = qMax<qsizetype>(taille_bloc, 64);
    _tampon = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(taille));
    _q = _tampon.get();
    _fin = _q + taille;
}

EcrivainUtf8::~EcrivainUtf8() = default;

void EcrivainUtf8::_brut_long(const char* octets, qsizetype n)
{
    while (n > 0) {
        if (_q == _fin)
            _vider();
        const qsizetype morceau = qMin(n, _fin - _q);
        std::memcpy(_q, octets, static_cast<std::size_t>(morceau));
        _q += morceau;
        octets += morceau;
        n -= morceau;
    }
}

void EcrivainUtf8::_espaces_long(qsizetype n)
{
    while (n > 0) {
        if (_q == _fin)
            _vider();
        const qsizetype morceau = qMin(n, _fin - _q);
        std::memset(_q, ' ', static_cast<std::size_t>(morceau));
        _q += morceau;
        n -= morceau;
    }
}

void EcrivainUtf8::_vider()
{
    char* const debut = _tampon.get();
    const qsizetype n = _q - debut;
    // The cursor goes back to the start before anything else, so after a stop or a failure, writes
    // keep landing in the buffer and are simply dropped.
    _q = debut;
    if (_arret || n == 0)
        return;
    if (_suivi && _suivi->annule()) {
        _arret = true;
        return;
    }
    QByteArrayView bloc(debut, n);
    if (_crlf) {
        _converti.resize(0);
        // Every byte being a line feed is the worst case, doubling the block.
        _converti.reserve(2 * n);
        const char* p = debut;
        const char* const fin = debut + n;
        while (p < fin) {
            const char* saut = static_cast<const char*>(std::memchr(p, '\n', std::size_t(fin - p)));
            if (!saut) {
                _converti.append(p, fin - p);
                break;
            }
            _converti.append(p, saut - p).append("\r\n", 2);
            p = saut + 1;
        }
        bloc = _converti;
    }
    // The failure is kept for finir to return, and from then on no block goes out.
    if (Resultat<> ecrit = _destination.ecrire(bloc); !ecrit) {
        _echec = std::move(ecrit);
        _arret = true;
        return;
    }
    if (_suivi && _suivi->progression)
        _suivi->progression(_noeuds, _total);
}

Resultat<> EcrivainUtf8::finir()
{
    _vider();
    return _echec;
}
