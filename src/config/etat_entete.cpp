#include "config/etat_entete.h"

#include <QtEndian>

namespace {

// Reads the state as QHeaderView writes it: big-endian 32-bit integers, one-byte booleans.
class Lecteur {
public:
    explicit Lecteur(const QByteArray& octets)
        : _octets(octets)
    {}

    bool entier(quint32* valeur = nullptr)
    {
        if (reste() < 4)
            return false;
        if (valeur)
            *valeur = qFromBigEndian<quint32>(_octets.constData() + _position);
        _position += 4;
        return true;
    }

    bool booleen() { return sauter(1); }

    // A container: a 32-bit count, then `taille_element` bytes per element.
    bool liste(qsizetype taille_element)
    {
        quint32 nombre = 0;
        return entier(&nombre) &&
               static_cast<quint64>(nombre) * static_cast<quint64>(taille_element) <=
                   static_cast<quint64>(reste()) &&
               sauter(static_cast<qsizetype>(nombre) * taille_element);
    }

    // A QBitArray: a 32-bit count of bits, then the bytes that hold them.
    bool bits()
    {
        quint32 nombre = 0;
        if (!entier(&nombre))
            return false;
        const quint64 octets = (static_cast<quint64>(nombre) + 7) / 8;
        return octets <= static_cast<quint64>(reste()) && sauter(static_cast<qsizetype>(octets));
    }

    // The sections: a count, then per section its size, how many sections it stands for (older
    // states grouped equal sections; Qt expands them one by one) and its resize mode.
    bool sections(quint64 maximum)
    {
        quint32 nombre = 0;
        if (!entier(&nombre) || static_cast<quint64>(nombre) * 12 > static_cast<quint64>(reste()))
            return false;
        quint64 total = 0;
        for (quint32 i = 0; i < nombre; ++i) {
            quint32 groupe = 0;
            entier();
            entier(&groupe);
            entier();
            total += static_cast<qint32>(groupe) > 0 ? groupe : 0;
            if (total > maximum)
                return false;
        }
        return true;
    }

private:
    qsizetype reste() const { return _octets.size() - _position; }
    bool sauter(qsizetype n)
    {
        if (n > reste())
            return false;
        _position += n;
        return true;
    }

    const QByteArray& _octets;
    qsizetype _position = 0;
};

constexpr quint32 MARQUE = 0xff;
constexpr quint32 VERSION = 0;
constexpr qsizetype TAILLE_ENTIER = 4;
// Far beyond any real header; a state claiming more would make Qt build that many sections.
constexpr quint64 SECTIONS_MAX = 65536;

} // namespace

bool etat_entete_plausible(const QByteArray& etat)
{
    Lecteur l(etat);
    quint32 marque = 0;
    quint32 version = 0;
    return l.entier(&marque) && marque == MARQUE && l.entier(&version) && version == VERSION &&
           l.entier() && l.entier() && l.entier() &&
           l.booleen() // orientation, order, sort section, shown
           && l.liste(TAILLE_ENTIER) && l.liste(TAILLE_ENTIER) // visual and logical indices
           && l.bits() && l.liste(2 * TAILLE_ENTIER)           // hidden sections and their sizes
           && l.entier() && l.entier()                         // length, section count
           && l.booleen() && l.booleen() && l.booleen() && l.booleen() && l.booleen() &&
           l.entier() && l.entier() && l.entier() &&
           l.entier()                   // stretch, contents, default, minimum
           && l.entier() && l.entier()  // alignment, resize mode
           && l.sections(SECTIONS_MAX); // later fields are optional
}
