#pragma once

#include "common/resultat.h"
#include "export/sortie_utf8.h"

#include <QByteArray>
#include <QStringView>
#include <cstring>
#include <memory>

class DestinationExport;
class SuiviExport;

// What the generators write into: a buffer of a fixed size, handed to a destination each time
// it fills, so that no document sits whole in memory. Texts are encoded straight into it
// (sortie_utf8.h). Before each text the worst case of its encoding must fit in what is left of
// the buffer, otherwise the buffer goes out first; a text too long for the buffer itself is
// measured and written apart. So where blocks end never changes a byte.
//
// Once the destination has failed or the export was cancelled, nothing more goes out and
// continuer() is false: the generators stop their walk there.
class EcrivainUtf8 {
public:
    // `taille_bloc`: at least 64 bytes. `suivi` (may be null) hears of `total` nodes.
    EcrivainUtf8(DestinationExport& destination, qsizetype taille_bloc, bool crlf,
                 SuiviExport* suivi = nullptr, qint64 total = 0);
    ~EcrivainUtf8();
    EcrivainUtf8(const EcrivainUtf8&) = delete;
    EcrivainUtf8& operator=(const EcrivainUtf8&) = delete;

    void brut(const char* octets, qsizetype n)
    {
        if (n <= _fin - _q) {
            std::memcpy(_q, octets, static_cast<std::size_t>(n));
            _q += n;
        } else {
            _brut_long(octets, n);
        }
    }
    template <std::size_t N> void litteral(const char (&s)[N]) { brut(s, N - 1); }
    void espaces(qsizetype n)
    {
        if (n <= _fin - _q) {
            std::memset(_q, ' ', static_cast<std::size_t>(n));
            _q += n;
        } else {
            _espaces_long(n);
        }
    }
    void entier(qint64 v)
    {
        if (_fin - _q < 20)
            _vider();
        _q = utf8::chiffres(v, _q);
    }
    // Text with control characters shown as "?".
    void texte(QStringView t) { _ecrire<utf8::Mode::texte>(t); }
    // Text for HTML content: control characters shown as "?", &, < and > as entities.
    void html(QStringView t) { _ecrire<utf8::Mode::html>(t); }
    // Markdown text, one name on a line after other text: control characters shown as "?",
    // inline markup escaped (see utf8::echappement_markdown); `titre_markdown` at the end of
    // an ATX heading.
    void markdown(QStringView t) { _ecrire<utf8::Mode::markdown>(t); }
    void titre_markdown(QStringView t) { _ecrire<utf8::Mode::titre_markdown>(t); }
    // One CSV field, every character kept (see utf8::ecrire_csv).
    void csv(QStringView t)
    {
        if (3 * t.size() + 3 <= _fin - _q)
            _q = utf8::ecrire_csv(t, _q);
        else
            _long<utf8::Mode::csv>(t);
    }

    // One more node written (the progress counts them).
    void noeud() { ++_noeuds; }
    // False once nothing more goes out: the destination failed or the export was cancelled.
    bool continuer() const { return !_arret; }

    // Hands the rest of the buffer out. Returns the destination's failure, if any; whether the
    // export was cancelled is the caller's to ask of the SuiviExport.
    Resultat<> finir();

private:
    // The most bytes a code unit takes in `mode`: 3 in UTF-8, 5 as "&amp;".
    template <utf8::Mode mode> static constexpr qsizetype pire_par_unite()
    {
        return mode == utf8::Mode::texte || mode == utf8::Mode::csv ? 3 : 5;
    }
    template <utf8::Mode mode> void _ecrire(QStringView t)
    {
        if (pire_par_unite<mode>() * t.size() <= _fin - _q)
            _q = utf8::ecrire<mode>(t, _q);
        else
            _long<mode>(t);
    }
    // A text that may not fit: the buffer goes out first, and a text longer than the whole
    // buffer is written into one of its exact size, then passed on in pieces.
    template <utf8::Mode mode> void _long(QStringView t)
    {
        _vider();
        if (pire_par_unite<mode>() * t.size() + 3 <= _fin - _q) {
            _q = _ecrire_a<mode>(t, _q);
            return;
        }
        const qsizetype taille =
            mode == utf8::Mode::csv ? utf8::longueur_csv(t) : utf8::longueur<mode>(t);
        if (taille <= _fin - _q) {
            _q = _ecrire_a<mode>(t, _q);
            return;
        }
        QByteArray a_part(taille, Qt::Uninitialized);
        if (_ecrire_a<mode>(t, a_part.data()) != a_part.data() + taille)
            qFatal("EcrivainUtf8: a text's measure and its writing disagree");
        _brut_long(a_part.constData(), a_part.size());
    }
    template <utf8::Mode mode> static char* _ecrire_a(QStringView t, char* q)
    {
        if constexpr (mode == utf8::Mode::csv)
            return utf8::ecrire_csv(t, q);
        else
            return utf8::ecrire<mode>(t, q);
    }
    void _brut_long(const char* octets, qsizetype n);
    void _espaces_long(qsizetype n);
    // Hands the buffer to the destination (its line ends turned into CR LF first when asked),
    // reports progress and looks at the cancellation flag.
    void _vider();

    DestinationExport& _destination;
    SuiviExport* _suivi;
    const bool _crlf;
    const qint64 _total;
    qint64 _noeuds = 0;
    std::unique_ptr<char[]> _tampon;
    char* _q;
    char* _fin;
    QByteArray _converti; // the block with CR LF line ends
    bool _arret = false;
    Resultat<> _echec;
};
