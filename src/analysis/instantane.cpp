#include "analysis/instantane.h"

#include "analysis/filtres.h"
#include "analysis/ordre_noms.h"
#include "analysis/tailles.h"
#include "analysis/tas_grandes_pages.h"
#include "analysis/test_exclusion.h"
#include "common/echappements_json.h"
#include "common/noms_natifs.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {
namespace lecture_instantane {

constexpr qsizetype BLOC = 1 << 20;
// Far beyond any system's names (255 bytes) and paths (a few thousand).
constexpr qsizetype NOM_MAX = 64 * 1024;
// Metadata texts longer than this are not kept, nor are keys and "excluded" values.
constexpr qsizetype TEXTE_COURT_MAX = 1024;

struct Position {
    qint64 ligne = 1;
    qint64 colonne = 1;
};

// A place in the file and what is wrong there; thrown inside this file only.
struct Defaut {
    Position position;
    QString message;
};

// The bytes of the source, a block at a time, with the line and column of the current byte.
// Line breaks are only legal between tokens, so the lines are counted where blanks are
// skipped.
class Flux {
public:
    explicit Flux(QIODevice& source)
        : _source(source)
        , _tampon(std::make_unique_for_overwrite<char[]>(std::size_t(BLOC)))
        , _p(_tampon.get())
        , _fin(_tampon.get())
    {}

    // The current byte, or -1 at the end of the data.
    int octet()
    {
        if (_p == _fin && !_remplir())
            return -1;
        return static_cast<unsigned char>(*_p);
    }
    // The current byte, which must be there.
    int octet_attendu()
    {
        const int c = octet();
        if (c < 0)
            throw Defaut{position(), u"fin de fichier inattendue : l'instantané est tronqué"_s};
        return c;
    }
    void avancer() { ++_p; }

    void blancs()
    {
        for (;;) {
            while (_p < _fin) {
                const char c = *_p;
                if (c == ' ' || c == '\t' || c == '\r') {
                    ++_p;
                } else if (c == '\n') {
                    ++_p;
                    ++_ligne;
                    _debut_ligne = _decalage();
                } else {
                    return;
                }
            }
            if (!_remplir())
                return;
        }
    }

    Position position() const { return {_ligne, _decalage() - _debut_ligne + 1}; }
    // The place of the byte just passed, on the current line.
    Position position_precedente() const { return {_ligne, _decalage() - _debut_ligne}; }

    // Reads a string whose opening quote was just passed, into `cible` when given: its bytes
    // as they are, escapes decoded (\uXXXX in UTF-8). Beyond `max` bytes the rest is dropped
    // and `*tronque` set, or, without `tronque`, the string is refused as too long.
    void chaine(QByteArray* cible, qsizetype max = NOM_MAX, bool* tronque = nullptr)
    {
        const Position debut = position_precedente();
        const auto ajouter = [&](const char* octets, qsizetype n) {
            if (!cible || n == 0)
                return;
            if (cible->size() + n > max) {
                if (!tronque)
                    throw Defaut{debut, u"texte trop long (plus de %1 octets)"_s.arg(max)};
                *tronque = true;
                n = max - cible->size();
            }
            cible->append(octets, n);
        };
        for (;;) {
            if (_p == _fin && !_remplir())
                throw Defaut{position(), u"fin de fichier inattendue dans un texte"_s};
            const char* morceau = _p;
            while (_p < _fin) {
                const auto c = static_cast<unsigned char>(*_p);
                if (c == '"' || c == '\\' || c < 0x20)
                    break;
                ++_p;
            }
            ajouter(morceau, _p - morceau);
            if (_p == _fin)
                continue;
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                ++_p;
                return;
            }
            if (c < 0x20)
                throw Defaut{position(), u"caractère de contrôle non échappé dans un texte"_s};
            const Position echappement = position();
            ++_p;
            const int e = octet_attendu();
            ++_p;
            if (e == 'u') {
                char utf8[4];
                ajouter(utf8, _point_de_code(echappement, utf8));
                continue;
            }
            const char simple = caractere_echappe(char(e));
            if (!simple)
                throw Defaut{echappement, u"échappement invalide dans un texte"_s};
            ajouter(&simple, 1);
        }
    }

    // A string whose opening quote is the current byte.
    void chaine_attendue(QByteArray* cible, const QString& quoi, qsizetype max = NOM_MAX,
                         bool* tronque = nullptr)
    {
        if (octet() != '"')
            throw Defaut{position(), u"%1 attendu"_s.arg(quoi)};
        ++_p;
        chaine(cible, max, tronque);
    }

    struct Nombre {
        bool entier = true; // neither a fraction nor an exponent
        bool negatif = false;
        bool deborde = false; // more than 64 bits
        quint64 valeur = 0;
    };

    // A number whose first byte ('-' or a digit) is the current one, checked against JSON's
    // grammar.
    Nombre nombre()
    {
        Nombre n;
        const Position debut = position();
        const auto invalide = [&] { return Defaut{debut, u"nombre mal formé"_s}; };
        if (octet() == '-') {
            n.negatif = true;
            ++_p;
        }
        int c = octet();
        if (c < '0' || c > '9')
            throw invalide();
        if (c == '0') {
            ++_p;
            c = octet();
        } else {
            while (c >= '0' && c <= '9') {
                const quint64 chiffre = quint64(c - '0');
                if (n.valeur > (std::numeric_limits<quint64>::max() - chiffre) / 10)
                    n.deborde = true;
                else
                    n.valeur = n.valeur * 10 + chiffre;
                ++_p;
                c = octet();
            }
        }
        if (c == '.') {
            n.entier = false;
            ++_p;
            c = octet();
            if (c < '0' || c > '9')
                throw invalide();
            while (c >= '0' && c <= '9') {
                ++_p;
                c = octet();
            }
        }
        if (c == 'e' || c == 'E') {
            n.entier = false;
            ++_p;
            c = octet();
            if (c == '+' || c == '-') {
                ++_p;
                c = octet();
            }
            if (c < '0' || c > '9')
                throw invalide();
            while (c >= '0' && c <= '9') {
                ++_p;
                c = octet();
            }
        }
        return n;
    }

    // true, false or null, whose first letter is the current byte; 1, 0 or -1.
    int litteral()
    {
        const Position debut = position();
        char mot[6] = {};
        int n = 0;
        for (int c = octet(); n < 5 && c >= 'a' && c <= 'z'; c = octet()) {
            mot[n++] = char(c);
            ++_p;
        }
        const std::string_view lu(mot, std::size_t(n));
        if (lu == "true")
            return 1;
        if (lu == "false")
            return 0;
        if (lu == "null")
            return -1;
        throw Defaut{debut, u"valeur JSON invalide"_s};
    }

    // Passes over one value of any kind, checking its syntax, without recursion and without
    // keeping its texts.
    void sauter_valeur()
    {
        std::vector<char> ouverts; // '[' or '{' for each container open
        for (;;) {
            // A value.
            blancs();
            const int c = octet_attendu();
            if (c == '{' || c == '[') {
                ++_p;
                blancs();
                if (octet_attendu() == (c == '{' ? '}' : ']')) {
                    ++_p;
                } else {
                    ouverts.push_back(char(c));
                    if (c == '{')
                        _cle_puis_deux_points();
                    continue;
                }
            } else if (c == '"') {
                ++_p;
                chaine(nullptr);
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                nombre();
            } else if (c >= 'a' && c <= 'z') {
                litteral();
            } else {
                throw inattendu();
            }
            // What follows a value inside its containers.
            for (;;) {
                if (ouverts.empty())
                    return;
                blancs();
                const int suite = octet_attendu();
                const char ferme = ouverts.back() == '{' ? '}' : ']';
                if (suite == ',') {
                    ++_p;
                    if (ouverts.back() == '{')
                        _cle_puis_deux_points();
                    break;
                }
                if (suite != ferme)
                    throw Defaut{position(), u"« , » ou « %1 » attendu"_s.arg(QChar(ferme))};
                ++_p;
                ouverts.pop_back();
            }
        }
    }

    // The current byte, unexpected where it is.
    Defaut inattendu()
    {
        const int c = octet();
        if (c < 0)
            return Defaut{position(), u"fin de fichier inattendue : l'instantané est tronqué"_s};
        if (c >= 0x21 && c < 0x7F)
            return Defaut{position(), u"caractère inattendu « %1 »"_s.arg(QChar(c))};
        return Defaut{position(), u"octet inattendu 0x%1"_s.arg(QString::number(c, 16).toUpper())};
    }

    void attendre(char c)
    {
        blancs();
        if (octet() != static_cast<unsigned char>(c)) {
            const Defaut d = inattendu();
            if (octet() < 0)
                throw d;
            throw Defaut{d.position, d.message + u" (« %1 » attendu)"_s.arg(QChar(c))};
        }
        ++_p;
    }

private:
    qint64 _decalage() const { return _origine + (_p - _tampon.get()); }

    bool _remplir()
    {
        // The tree has grown with the block just read.
        _tas.suivre();
        _origine += _fin - _tampon.get();
        _p = _fin = _tampon.get();
        const qint64 lus = _source.read(_tampon.get(), BLOC);
        if (lus < 0)
            throw Defaut{position(), u"lecture impossible : %1"_s.arg(_source.errorString())};
        _fin = _p + lus;
        return lus > 0;
    }

    void _cle_puis_deux_points()
    {
        blancs();
        chaine_attendue(nullptr, u"nom de membre entre guillemets"_s);
        attendre(':');
    }

    int _hex4(const Position& echappement)
    {
        int valeur = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = octet_attendu();
            int chiffre;
            if (c >= '0' && c <= '9')
                chiffre = c - '0';
            else if (c >= 'a' && c <= 'f')
                chiffre = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                chiffre = c - 'A' + 10;
            else
                throw Defaut{echappement, u"échappement \\u invalide"_s};
            valeur = valeur * 16 + chiffre;
            ++_p;
        }
        return valeur;
    }

    // The \uXXXX escape after "\u" (a surrogate pair takes two) in UTF-8 at `utf8`; its length.
    int _point_de_code(const Position& echappement, char* utf8)
    {
        char32_t point = char32_t(_hex4(echappement));
        if (point >= 0xDC00 && point <= 0xDFFF)
            throw Defaut{echappement, u"moitié basse de paire d'indirection isolée (\\u)"_s};
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (octet_attendu() != '\\')
                throw Defaut{echappement, u"moitié haute de paire d'indirection isolée (\\u)"_s};
            ++_p;
            if (octet_attendu() != 'u')
                throw Defaut{echappement, u"moitié haute de paire d'indirection isolée (\\u)"_s};
            ++_p;
            const char32_t bas = char32_t(_hex4(echappement));
            if (bas < 0xDC00 || bas > 0xDFFF)
                throw Defaut{echappement, u"moitié haute de paire d'indirection isolée (\\u)"_s};
            point = 0x10000 + ((point - 0xD800) << 10) + (bas - 0xDC00);
        }
        if (point < 0x80) {
            utf8[0] = char(point);
            return 1;
        }
        if (point < 0x800) {
            utf8[0] = char(0xC0 | (point >> 6));
            utf8[1] = char(0x80 | (point & 0x3F));
            return 2;
        }
        if (point < 0x10000) {
            utf8[0] = char(0xE0 | (point >> 12));
            utf8[1] = char(0x80 | ((point >> 6) & 0x3F));
            utf8[2] = char(0x80 | (point & 0x3F));
            return 3;
        }
        utf8[0] = char(0xF0 | (point >> 18));
        utf8[1] = char(0x80 | ((point >> 12) & 0x3F));
        utf8[2] = char(0x80 | ((point >> 6) & 0x3F));
        utf8[3] = char(0x80 | (point & 0x3F));
        return 4;
    }

    QIODevice& _source;
    TasEnGrandesPages _tas;
    std::unique_ptr<char[]> _tampon;
    const char* _p;
    const char* _fin;
    qint64 _origine = 0; // offset in the file of the buffer's first byte
    qint64 _ligne = 1;
    qint64 _debut_ligne = 0; // offset of the current line's first byte
};

// What an info object says.
struct Infos {
    Position debut;
    QByteArray nom;
    bool a_nom = false;
    qint64 asize = 0;
    qint64 dsize = 0;
    qint64 mtime = 0;
    quint64 dev = 0;
    quint64 ino = 0;
    quint32 nlink = 0;
    quint32 mode = 0;
    bool a_dev = false;
    bool a_ino = false;
    bool a_mode = false;
    bool hlnkc = false;
    bool read_error = false;
    bool notreg = false;
    bool exclu_motif = false; // left out by a name pattern: not in the tree
    bool autre_fs = false;    // a file system not entered
};

enum Membre : unsigned {
    NAME = 1u << 0,
    ASIZE = 1u << 1,
    DSIZE = 1u << 2,
    DEV = 1u << 3,
    INO = 1u << 4,
    NLINK = 1u << 5,
    MTIME = 1u << 6,
    MODE = 1u << 7,
    HLNKC = 1u << 8,
    READ_ERROR = 1u << 9,
    NOTREG = 1u << 10,
    EXCLUDED = 1u << 11,
};

unsigned membre_connu(const QByteArray& cle)
{
    static const std::pair<std::string_view, unsigned> connus[] = {
        {"name", NAME},   {"asize", ASIZE},           {"dsize", DSIZE},   {"dev", DEV},
        {"ino", INO},     {"nlink", NLINK},           {"mtime", MTIME},   {"mode", MODE},
        {"hlnkc", HLNKC}, {"read_error", READ_ERROR}, {"notreg", NOTREG}, {"excluded", EXCLUDED},
    };
    const std::string_view v(cle.constData(), std::size_t(cle.size()));
    for (const auto& [nom, bit] : connus) {
        if (nom == v)
            return bit;
    }
    return 0;
}

// A folder being read: its node, where its children start among those waiting, its device.
struct Cadre {
    Node noeud;
    std::size_t debut = 0;
    quint64 dev = 0;
    bool ignore = false; // left out with everything below it
};

// True when `a` goes before `b` in the scanner's order: folders first, then names.
bool avant_dans_le_scan(const Node& a, const Node& b)
{
    if (a.is_file != b.is_file)
        return !a.is_file;
    return comparer_noms(a.name, b.name) < 0;
}

class Lecture {
public:
    Lecture(QIODevice& source, const OptionsInstantane& options)
        : _flux(source)
        , _options(options)
    {
        if (options.filtres)
            _exclusion.emplace(*options.filtres);
    }

    Instantane lire()
    {
        // A byte order mark, as some editors write one.
        if (_flux.octet() == 0xEF) {
            _flux.avancer();
            if (_flux.octet() != 0xBB)
                throw _flux.inattendu();
            _flux.avancer();
            if (_flux.octet() != 0xBF)
                throw _flux.inattendu();
            _flux.avancer();
        }
        _flux.blancs();
        if (_flux.octet() != '[')
            throw Defaut{_flux.position(), u"ce n'est pas un instantané : il commence par "
                                           "[1, 2, {…}, […]]"_s};
        _flux.avancer();
        _version();
        _flux.attendre(',');
        _metadonnees();
        _flux.attendre(',');
        _flux.attendre('[');
        _flux.attendre('{');
        Infos& infos = _infos_lues;
        _infos(infos);
        _ouvrir_racine(infos);
        _lire_dossiers();
        _flux.attendre(']');
        _flux.blancs();
        if (_flux.octet() >= 0)
            throw Defaut{_flux.position(), u"données après la fin de l'instantané"_s};
        _finir();
        if (_options.filtres && _options.filtres->profondeur_max != 0)
            _couper(_options.filtres->profondeur_max);
        return std::move(_resultat);
    }

private:
    void _version()
    {
        _flux.blancs();
        const Position debut = _flux.position();
        const int c = _flux.octet_attendu();
        if (c != '-' && (c < '0' || c > '9'))
            throw Defaut{debut, u"ce n'est pas un instantané : il commence par "
                                "[1, 2, {…}, […]]"_s};
        const Flux::Nombre majeure = _flux.nombre();
        if (!majeure.entier || majeure.negatif || majeure.deborde || majeure.valeur != 1)
            throw Defaut{debut, u"version du format non prise en charge (seule la 1 est lue)"_s};
        _flux.attendre(',');
        _flux.blancs();
        const Position mineure_debut = _flux.position();
        const int m = _flux.octet_attendu();
        if (m != '-' && (m < '0' || m > '9'))
            throw Defaut{mineure_debut, u"numéro de version mineure attendu"_s};
        const Flux::Nombre mineure = _flux.nombre();
        if (!mineure.entier || mineure.negatif || mineure.deborde || mineure.valeur > 10000)
            throw Defaut{mineure_debut, u"numéro de version mineure invalide"_s};
    }

    // The metadata: its program, version and date are kept when they are what they should be;
    // anything else in it is passed over.
    void _metadonnees()
    {
        _flux.attendre('{');
        _flux.blancs();
        if (_flux.octet_attendu() == '}') {
            _flux.avancer();
            return;
        }
        for (;;) {
            _flux.blancs();
            QByteArray cle;
            bool tronque = false;
            _flux.chaine_attendue(&cle, u"nom de membre entre guillemets"_s, TEXTE_COURT_MAX,
                                  &tronque);
            _flux.attendre(':');
            _flux.blancs();
            const int c = _flux.octet_attendu();
            if ((cle == "progname" || cle == "progver") && c == '"') {
                _flux.avancer();
                QByteArray texte;
                bool long_ = false;
                _flux.chaine(&texte, TEXTE_COURT_MAX, &long_);
                (cle == "progname" ? _resultat.programme : _resultat.version) = nom_visible(texte);
                if (cle == "progname")
                    _de_virlane = texte == "virlane";
            } else if (cle == "timestamp" && (c == '-' || (c >= '0' && c <= '9'))) {
                const Flux::Nombre n = _flux.nombre();
                if (n.entier && !n.negatif && !n.deborde &&
                    n.valeur <= quint64(std::numeric_limits<qint64>::max()))
                    _resultat.horodatage = qint64(n.valeur);
            } else {
                _flux.sauter_valeur();
            }
            _flux.blancs();
            const int suite = _flux.octet_attendu();
            if (suite != ',' && suite != '}')
                throw Defaut{_flux.position(), u"« , » ou « } » attendu"_s};
            _flux.avancer();
            if (suite == '}')
                return;
        }
    }

    // An integer from 0 to `max` for the member `cle`.
    quint64 _entier(const char* cle, quint64 max)
    {
        _flux.blancs();
        const Position debut = _flux.position();
        const int c = _flux.octet_attendu();
        if (c != '-' && (c < '0' || c > '9'))
            throw Defaut{debut, u"« %1 » : nombre entier attendu"_s.arg(QLatin1StringView(cle))};
        const Flux::Nombre n = _flux.nombre();
        if (!n.entier)
            throw Defaut{debut, u"« %1 » : nombre entier attendu"_s.arg(QLatin1StringView(cle))};
        if (n.negatif || n.deborde || n.valeur > max)
            throw Defaut{debut, u"« %1 » : nombre hors limites"_s.arg(QLatin1StringView(cle))};
        return n.valeur;
    }

    bool _booleen(const char* cle)
    {
        _flux.blancs();
        const Position debut = _flux.position();
        const int c = _flux.octet_attendu();
        const int valeur = c == 't' || c == 'f' ? _flux.litteral() : -1;
        if (valeur < 0)
            throw Defaut{debut, u"« %1 » : true ou false attendu"_s.arg(QLatin1StringView(cle))};
        return valeur == 1;
    }

    // An info object, whose opening brace was just passed.
    void _infos(Infos& infos)
    {
        constexpr quint64 INT64 = quint64(std::numeric_limits<qint64>::max());
        constexpr quint64 UINT32 = std::numeric_limits<quint32>::max();
        constexpr quint64 UINT64 = std::numeric_limits<quint64>::max();
        QByteArray nom = std::move(infos.nom);
        nom.resize(0);
        infos = Infos();
        infos.nom = std::move(nom);
        infos.debut = _flux.position_precedente(); // its brace
        unsigned vus = 0;
        _flux.blancs();
        if (_flux.octet_attendu() == '}') {
            _flux.avancer();
        } else {
            for (;;) {
                _flux.blancs();
                const Position debut_cle = _flux.position();
                _cle.resize(0);
                bool tronque = false;
                _flux.chaine_attendue(&_cle, u"nom de membre entre guillemets"_s, 32, &tronque);
                _flux.attendre(':');
                const unsigned membre = tronque ? 0 : membre_connu(_cle);
                if (membre & vus)
                    throw Defaut{debut_cle,
                                 u"membre « %1 » en double"_s.arg(QString::fromLatin1(_cle))};
                vus |= membre;
                switch (membre) {
                case NAME:
                    _flux.blancs();
                    infos.nom.resize(0);
                    _flux.chaine_attendue(&infos.nom, u"« name » : texte"_s);
                    infos.a_nom = true;
                    break;
                case ASIZE:
                    infos.asize = qint64(_entier("asize", INT64));
                    break;
                case DSIZE:
                    infos.dsize = qint64(_entier("dsize", INT64));
                    break;
                case DEV:
                    infos.dev = _entier("dev", UINT64);
                    infos.a_dev = true;
                    break;
                case INO:
                    infos.ino = _entier("ino", UINT64);
                    infos.a_ino = true;
                    break;
                case NLINK:
                    infos.nlink = quint32(_entier("nlink", UINT32));
                    break;
                case MTIME:
                    infos.mtime = qint64(_entier("mtime", INT64));
                    break;
                case MODE:
                    infos.mode = quint32(_entier("mode", UINT32));
                    infos.a_mode = true;
                    break;
                case HLNKC:
                    infos.hlnkc = _booleen("hlnkc");
                    break;
                case READ_ERROR:
                    infos.read_error = _booleen("read_error");
                    break;
                case NOTREG:
                    infos.notreg = _booleen("notreg");
                    break;
                case EXCLUDED: {
                    _flux.blancs();
                    QByteArray raison;
                    bool longue = false;
                    _flux.chaine_attendue(&raison, u"« excluded » : texte"_s, TEXTE_COURT_MAX,
                                          &longue);
                    // Another file system (mount point, kernel file system, firmlink) is
                    // listed but not entered; anything else was left out by a pattern.
                    infos.autre_fs = raison == "othfs" || raison == "otherfs" ||
                                     raison == "kernfs" || raison == "frmlnk";
                    infos.exclu_motif = !infos.autre_fs;
                    break;
                }
                default:
                    _flux.sauter_valeur();
                }
                _flux.blancs();
                const int suite = _flux.octet_attendu();
                if (suite == '}') {
                    _flux.avancer();
                    break;
                }
                if (suite != ',')
                    throw Defaut{_flux.position(), u"« , » ou « } » attendu"_s};
                _flux.avancer();
            }
        }
        if (!infos.a_nom)
            throw Defaut{infos.debut, u"entrée sans « name »"_s};
    }

    // The name of an entry in its folder: something a folder can hold.
    QString _nom_entree(const Infos& infos) const
    {
        const QByteArray& nom = infos.nom;
        const bool invalide = nom.isEmpty() || nom == "." || nom == ".." || nom.contains('/') ||
                              nom.contains('\0')
#ifdef Q_OS_WIN
                              || nom.contains('\\')
#endif
            ;
        if (nom.isEmpty())
            throw Defaut{infos.debut, u"nom d'entrée vide"_s};
        if (invalide)
            throw Defaut{infos.debut, u"nom d'entrée invalide : « %1 »"_s.arg(nom_visible(nom))};
        return nom_visible(nom);
    }

    Node _noeud(const Infos& infos, bool fichier, quint64 dev_parent)
    {
        Node n;
        n.name = _nom_entree(infos);
        n.is_file = fichier;
        n.has_sizes = _options.tailles;
        n.taille_propre = infos.asize;
        n.disque_propre = infos.dsize;
        n.mtime = infos.mtime;
        if (fichier) {
            if (_options.tailles)
                n.size = _options.taille_disque ? infos.dsize : infos.asize;
            if (infos.notreg) {
                // A link has the length of its target; devices, pipes and sockets have none.
                const bool lien =
                    infos.a_mode ? (infos.mode & 0170000) == 0120000 : infos.asize > 0;
                // A special entry counts in no total, as a scan counts it. So does a link in
                // a snapshot of ours, which writes a link to a file as the file: this one
                // leads to no file. Other tools write every link so.
                if (!lien) {
                    n.etat |= Node::SPECIAL;
                    n.size = 0;
                } else if (_de_virlane) {
                    n.etat |= Node::LIEN;
                    n.size = 0;
                }
            }
            if (infos.a_ino && (infos.hlnkc || infos.nlink > 1)) {
                _rares.append({infos.a_dev ? infos.dev : dev_parent, infos.ino, infos.nlink});
                n.rare = quint32(_rares.size());
                _liens = true;
            }
        } else {
            if (infos.read_error) {
                n.etat |= Node::REFUSE;
                _refus = true;
            }
            if (infos.autre_fs)
                n.etat |= Node::AUTRE_FS;
            if (infos.a_dev && infos.dev != dev_parent) {
                _rares.append({infos.dev, 0, 0});
                n.rare = quint32(_rares.size());
            }
        }
        return n;
    }

    void _ouvrir_racine(const Infos& infos)
    {
        if (infos.nom.isEmpty() || infos.nom.contains('\0'))
            throw Defaut{infos.debut, u"nom de racine invalide"_s};
        _resultat.racine = nom_visible(infos.nom);
        ScanReport& r = _resultat.rapport;
        r.mtime_racine = infos.mtime;
        r.taille_propre_racine = infos.asize;
        r.disque_propre_racine = infos.dsize;
        r.dev_racine = infos.dev;
        _racine_refusee = infos.read_error;
        Cadre cadre;
        cadre.dev = infos.dev;
        _pile.push_back(std::move(cadre));
    }

    // The root's content: entries and folders, each folder closed as its bracket comes.
    void _lire_dossiers()
    {
        for (;;) {
            _flux.blancs();
            const int c = _flux.octet_attendu();
            if (c == ']') {
                const Position fin = _flux.position();
                _flux.avancer();
                _fermer(fin);
                if (_pile.empty())
                    return;
                continue;
            }
            if (c != ',')
                throw Defaut{_flux.position(), u"« , » ou « ] » attendu"_s};
            _flux.avancer();
            _flux.blancs();
            const int entree = _flux.octet_attendu();
            // One object for every entry: its name's buffer is allocated once.
            Infos& infos = _infos_lues;
            if (entree == '[') {
                _flux.avancer();
                _flux.attendre('{');
                _infos(infos);
                _ouvrir(infos);
            } else if (entree == '{') {
                _flux.avancer();
                _infos(infos);
                _ajouter(infos);
            } else {
                throw Defaut{_flux.position(), u"dossier « [ » ou fichier « { » attendu"_s};
            }
        }
    }

    // Whether the analysis's rules leave the entry out (counted when its folder is kept).
    bool _filtree(const Infos& infos, bool ignore)
    {
        if (!_exclusion || ignore)
            return false;
        const QString nom = nom_visible(infos.nom);
        switch (_exclusion->raison(nom, minuscules(nom))) {
        case TestExclusion::Raison::aucune:
            return false;
        case TestExclusion::Raison::cachee:
            ++_resultat.rapport.ignores_caches;
            return true;
        case TestExclusion::Raison::nom:
            ++_resultat.rapport.ignores_exclus;
            return true;
        }
        return false;
    }

    void _ouvrir(const Infos& infos)
    {
        const Cadre& parent = _pile.back();
        if (infos.exclu_motif && !parent.ignore)
            ++_resultat.rapport.ignores_exclus;
        Cadre cadre;
        cadre.debut = _attente.size();
        cadre.ignore = parent.ignore || infos.exclu_motif ||
                       _filtree(infos, parent.ignore || infos.exclu_motif);
        cadre.dev = infos.a_dev ? infos.dev : parent.dev;
        if (!cadre.ignore)
            cadre.noeud = _noeud(infos, false, parent.dev);
        _pile.push_back(std::move(cadre));
    }

    void _ajouter(const Infos& infos)
    {
        const Cadre& parent = _pile.back();
        if (infos.exclu_motif && !parent.ignore)
            ++_resultat.rapport.ignores_exclus;
        if (parent.ignore || infos.exclu_motif || _filtree(infos, false))
            return;
        // A file system not entered is a folder's, even written as an object.
        _attente.push_back(_noeud(infos, !infos.autre_fs, parent.dev));
    }

    // The current folder is complete: its children leave the waiting list for its own, in the
    // scanner's order, and it joins its parent's.
    void _fermer(const Position& fin)
    {
        Cadre cadre = std::move(_pile.back());
        _pile.pop_back();
        if (!cadre.ignore) {
            const auto debut = _attente.begin() + std::ptrdiff_t(cadre.debut);
            QList<Node> enfants;
            enfants.reserve(qsizetype(_attente.end() - debut));
            for (auto it = debut; it != _attente.end(); ++it)
                enfants.append(std::move(*it));
            _ranger(enfants, fin);
            _cumuler(cadre.noeud, enfants);
            cadre.noeud.children = std::move(enfants);
        }
        _attente.resize(cadre.debut);
        if (_pile.empty())
            _racine = std::move(cadre.noeud);
        else if (!cadre.ignore)
            _attente.push_back(std::move(cadre.noeud));
    }

    // The children in the scanner's order (most files list them so already: one comparison
    // per pair tells), names met twice refused.
    static void _ranger(QList<Node>& enfants, const Position& fin)
    {
        bool en_ordre = true;
        bool cles_egales = false;
        for (qsizetype i = 1; i < enfants.size(); ++i) {
            const Node& a = enfants.at(i - 1);
            const Node& b = enfants.at(i);
            const int ordre =
                a.is_file != b.is_file ? (a.is_file ? 1 : -1) : comparer_noms(a.name, b.name);
            en_ordre &= ordre <= 0;
            cles_egales |= ordre == 0;
        }
        if (!en_ordre)
            std::stable_sort(enfants.begin(), enfants.end(), avant_dans_le_scan);
        if (!en_ordre || cles_egales)
            _verifier_noms(enfants, fin);
        _verifier_genres(enfants, fin);
    }

    // The folder's totals from its complete children, its counts in the report, its files
    // dropped when not wanted. When a file of several links is to count once, in the order of
    // the whole tree, _finir makes the totals instead.
    void _cumuler(Node& dossier, QList<Node>& enfants)
    {
        ScanReport& r = _resultat.rapport;
        const bool totaux = _options.tailles && !_dedoublonner();
        qint64 fichiers = 0;
        for (const Node& n : std::as_const(enfants)) {
            if (n.is_file) {
                ++fichiers;
                if (totaux && !(n.etat & Node::HORS_VUE)) {
                    dossier.size = somme_saturee(dossier.size, n.size);
                    dossier.nb_files = somme_saturee(dossier.nb_files, 1);
                }
                continue;
            }
            ++r.dossiers;
            if (totaux) {
                dossier.size = somme_saturee(dossier.size, n.size);
                dossier.nb_files = somme_saturee(dossier.nb_files, n.nb_files);
            }
        }
        if (totaux)
            dossier.size = somme_saturee(dossier.size, _blocs_propres(dossier));
        if (_options.fichiers)
            r.fichiers += fichiers;
        else if (fichiers && !_options.taille_disque)
            enfants.removeIf([](const Node& n) { return n.is_file; });
    }

    // On disk a folder counts its own blocks, as a scan does (not a folder of another file
    // system, which a scan does not enter; the root's count in the report's total).
    qint64 _blocs_propres(const Node& dossier) const
    {
        return _options.taille_disque && !(dossier.etat & Node::AUTRE_FS) ? dossier.disque_propre
                                                                          : 0;
    }

    // Files of several links met, sizes on disk: each counts once, where the tree's order
    // first meets it, which only the whole tree tells. (Sizes on disk without file nodes: the
    // files are kept until then, a link may come last.)
    bool _dedoublonner() const
    {
        return _options.taille_disque && _liens;
    }

    // Two entries of one folder with the same name cannot come from a file system. Sorted,
    // names that could be equal sit side by side, among those of the same lowered key.
    static void _verifier_noms(const QList<Node>& enfants, const Position& fin)
    {
        for (qsizetype i = 0; i + 1 < enfants.size(); ++i) {
            for (qsizetype j = i + 1; j < enfants.size(); ++j) {
                const Node& a = enfants.at(i);
                const Node& b = enfants.at(j);
                if (a.is_file != b.is_file || comparer_noms(a.name, b.name) != 0)
                    break;
                if (a.name == b.name)
                    throw Defaut{
                        fin,
                        u"« %1 » figure deux fois dans le dossier qui finit ici"_s.arg(a.name)};
            }
        }
    }

    // Nor a folder and a file of the same name. The files, after the folders, are in order:
    // each folder's name is looked for among them.
    static void _verifier_genres(const QList<Node>& enfants, const Position& fin)
    {
        const auto fichiers = std::partition_point(enfants.cbegin(), enfants.cend(),
                                                   [](const Node& n) { return !n.is_file; });
        if (fichiers == enfants.cbegin() || fichiers == enfants.cend())
            return;
        const auto avant = [](const Node& a, const Node& b) {
            return comparer_noms(a.name, b.name) < 0;
        };
        for (auto dossier = enfants.cbegin(); dossier != fichiers; ++dossier) {
            for (auto f = std::lower_bound(fichiers, enfants.cend(), *dossier, avant);
                 f != enfants.cend() && comparer_noms(f->name, dossier->name) == 0; ++f) {
                if (f->name == dossier->name)
                    throw Defaut{
                        fin,
                        u"« %1 » figure deux fois dans le dossier qui finit ici"_s.arg(f->name)};
            }
        }
    }

    // What only the whole tree tells, in its order, depth first and without recursion: the
    // rare facts numbered, the refused folders listed, and, when a file of several links
    // counts once, the totals (files dropped then when not wanted).
    void _finir()
    {
        struct Etage {
            Node* noeud;
            qsizetype suivant;
        };
        ScanReport& r = _resultat.rapport;
        if (_racine_refusee)
            r.refuses.append(_resultat.racine);
        const bool totaux = _options.tailles && _dedoublonner();
        const bool sans_fichiers = !_options.fichiers && _options.taille_disque;
        if (_rares.isEmpty() && !_refus && !totaux && !sans_fichiers) {
            _conclure();
            return;
        }
        // The totals made as folders closed, before the first link came, are made again.
        if (totaux) {
            _racine.size = 0;
            _racine.nb_files = 0;
        }
        QList<InfosRares> rares;
        rares.reserve(_rares.size());
        QSet<std::pair<quint64, quint64>> vus; // hard-linked files met, by device and inode
        std::vector<Etage> pile{{&_racine, 0}};
        while (!pile.empty()) {
            Etage& etage = pile.back();
            Node* parent = etage.noeud;
            if (etage.suivant < parent->children.size()) {
                Node& enfant = parent->children.data()[etage.suivant++];
                // A file's facts leave with it when file nodes are not kept.
                const InfosRares* faits = enfant.rare ? &_rares.at(enfant.rare - 1) : nullptr;
                if (faits && !(enfant.is_file && sans_fichiers)) {
                    rares.append(*faits);
                    enfant.rare = quint32(rares.size());
                }
                if (enfant.is_file) {
                    if (!totaux || (enfant.etat & Node::HORS_VUE))
                        continue;
                    bool compte = true;
                    if (faits) {
                        compte = !vus.contains({faits->dev, faits->ino});
                        if (compte)
                            vus.insert({faits->dev, faits->ino});
                    }
                    if (compte)
                        parent->size = somme_saturee(parent->size, enfant.size);
                    else
                        enfant.etat |= Node::DEJA_COMPTE;
                    parent->nb_files = somme_saturee(parent->nb_files, 1);
                    continue;
                }
                if (enfant.etat & Node::REFUSE)
                    r.refuses.append(_chemin(pile, enfant));
                if (totaux) {
                    enfant.size = 0;
                    enfant.nb_files = 0;
                }
                if (!enfant.children.isEmpty()) {
                    pile.push_back({&enfant, 0});
                } else if (totaux) {
                    enfant.size = _blocs_propres(enfant);
                    parent->size = somme_saturee(parent->size, enfant.size);
                }
                continue;
            }
            // `parent` is complete.
            pile.pop_back();
            if (sans_fichiers)
                parent->children.removeIf([](const Node& n) { return n.is_file; });
            if (totaux && !pile.empty()) {
                parent->size = somme_saturee(parent->size, _blocs_propres(*parent));
                Node* dessus = pile.back().noeud;
                dessus->size = somme_saturee(dessus->size, parent->size);
                dessus->nb_files = somme_saturee(dessus->nb_files, parent->nb_files);
            }
        }
        _rares = std::move(rares);
        _conclure();
    }

    void _conclure()
    {
        ScanReport& r = _resultat.rapport;
        r.rares = std::move(_rares);
        r.avec_tailles = _options.tailles;
        r.taille_disque = _options.taille_disque;
        r.taille_totale =
            _options.tailles
                ? somme_saturee(_racine.size,
                                _options.taille_disque ? r.disque_propre_racine : 0)
                : 0;
        r.nb_fichiers_total = _options.tailles ? _racine.nb_files : 0;
        _resultat.arbre = std::move(_racine.children);
    }

    // The folders `profondeur` levels below the root keep their totals, not their children,
    // as a scan with that depth limit gives them; the report counts what is left.
    void _couper(int profondeur)
    {
        ScanReport& r = _resultat.rapport;
        r.dossiers = 0;
        r.fichiers = 0;
        std::vector<std::pair<QList<Node>*, int>> pile{{&_resultat.arbre, 1}};
        while (!pile.empty()) {
            const auto [liste, niveau] = pile.back();
            pile.pop_back();
            for (Node& n : *liste) {
                if (n.is_file) {
                    ++r.fichiers;
                    continue;
                }
                ++r.dossiers;
                if (niveau >= profondeur) {
                    n.etat |= Node::LIMITE;
                    n.children = QList<Node>();
                } else if (!n.children.isEmpty()) {
                    pile.emplace_back(&n.children, niveau + 1);
                }
            }
        }
    }

    template <class Pile> QString _chemin(const Pile& pile, const Node& noeud) const
    {
        QString chemin = _resultat.racine;
        for (std::size_t i = 1; i < pile.size(); ++i)
            chemin = chemin_enfant(chemin, pile[i].noeud->name);
        return chemin_enfant(chemin, noeud.name);
    }

    Flux _flux;
    const OptionsInstantane _options;
    Instantane _resultat;
    std::vector<Cadre> _pile;   // the folders open, the root's first
    std::vector<Node> _attente; // the children of the open folders, read so far
    Node _racine;               // the root once closed, its children the tree
    QList<InfosRares> _rares;   // as met in the file
    bool _liens = false;        // a file with several hard links was met
    bool _refus = false;        // a folder below the root could not be read
    Infos _infos_lues;          // the info object being read
    bool _racine_refusee = false;
    bool _de_virlane = false;                // written by this program ("progname")
    std::optional<TestExclusion> _exclusion; // the rules of an analysis, when applied
    QByteArray _cle;
};

} // namespace lecture_instantane
} // namespace

Resultat<Instantane> lire_instantane(QIODevice& source, const QString& nom,
                                     const OptionsInstantane& options)
{
    using namespace lecture_instantane;
    try {
        Lecture lecture(source, options);
        return lecture.lire();
    } catch (const Defaut& defaut) {
        return Echec{u"« %1 », ligne %2, colonne %3 : %4."_s.arg(nom)
                         .arg(defaut.position.ligne)
                         .arg(defaut.position.colonne)
                         .arg(defaut.message)};
    } catch (const std::bad_alloc&) {
        return Echec{u"« %1 » : mémoire insuffisante."_s.arg(nom)};
    }
}

Resultat<Instantane> lire_instantane(const QString& chemin, const OptionsInstantane& options,
                                     const QByteArray& natif)
{
    QFile fichier;
    bool ouvert = false;
    if (chemin == u"-") {
        ouvert = fichier.open(stdin, QIODevice::ReadOnly);
    } else {
#ifdef Q_OS_WIN
        Q_UNUSED(natif);
        fichier.setFileName(chemin);
        ouvert = fichier.open(QIODevice::ReadOnly);
#else
        const QByteArray nom = natif.isEmpty() ? QFile::encodeName(chemin) : natif;
        int fd = -1;
        do {
            fd = ::open(nom.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return Echec{u"« %1 » : %2"_s.arg(chemin, echec_systeme(errno).message)};
        ouvert = fichier.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        if (!ouvert)
            ::close(fd);
#endif
    }
    if (!ouvert)
        return Echec{u"« %1 » : %2"_s.arg(chemin, fichier.errorString())};
    return lire_instantane(fichier, chemin, options);
}
