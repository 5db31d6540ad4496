#include "common/lecteur_json.h"

#include "common/echappements_json.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// What reading one value gave.
enum class Issue {
    Lue,       // a value, built
    Illisible, // well-formed, but a number out of range or too deep: a member is left out
    Erreur,    // not JSON: the whole document is refused
};

bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

int hexadecimal(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void ajouter_utf8(std::string& sortie, char32_t point)
{
    if (point < 0x80) {
        sortie += static_cast<char>(point);
    } else if (point < 0x800) {
        sortie += static_cast<char>(0xC0 | (point >> 6));
        sortie += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        sortie += static_cast<char>(0xE0 | (point >> 12));
        sortie += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        sortie += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        sortie += static_cast<char>(0xF0 | (point >> 18));
        sortie += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        sortie += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        sortie += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence that starts at `p` (a byte of 0x80 or more), or 0.
// Overlong forms, surrogates and code points beyond U+10FFFF are refused (RFC 3629).
int sequence_utf8(const unsigned char* p, const unsigned char* fin)
{
    const auto suite = [&](int i, unsigned char bas, unsigned char haut) {
        return p + i < fin && p[i] >= bas && p[i] <= haut;
    };
    const unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF)
        return suite(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char bas = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char haut = c == 0xED ? 0x9F : 0xBF;
        return suite(1, bas, haut) && suite(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char bas = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char haut = c == 0xF4 ? 0x8F : 0xBF;
        return suite(1, bas, haut) && suite(2, 0x80, 0xBF) && suite(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// A number whose double is out of range: true when its magnitude is too large, false when it
// is too small (it then reads as zero, as strtod gives it). `debut` to `fin` is a well-formed
// JSON number.
bool trop_grand(const char* debut, const char* fin)
{
    const char* p = debut;
    if (*p == '-')
        ++p;
    // Power of ten of the first significant digit, before the exponent.
    long long ordre = 0;
    bool trouve = false;
    long long entiers = 0;
    for (; p != fin && chiffre(*p); ++p) {
        if (trouve)
            ++entiers;
        else if (*p != '0')
            trouve = true;
    }
    if (trouve) {
        ordre = entiers;
    } else if (p != fin && *p == '.') {
        long long zeros = 0;
        for (++p; p != fin && *p == '0'; ++p)
            ++zeros;
        ordre = -zeros - 1;
    }
    while (p != fin && *p != 'e' && *p != 'E')
        ++p;
    long long exposant = 0;
    if (p != fin) {
        ++p;
        const bool negatif = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        for (; p != fin; ++p) {
            if (exposant < 1'000'000'000)
                exposant = exposant * 10 + (*p - '0');
        }
        if (negatif)
            exposant = -exposant;
    }
    return ordre + exposant > 0;
}

// The members of an object being read, found by name in constant time: ordered_json looks
// keys up one by one, which would make a file of a million members take hours.
class Membres {
public:
    explicit Membres(JsonOrdonne& objet)
        : _membres(objet.get_ref<JsonOrdonne::object_t&>())
    {}

    // The value of `cle`, added at the end when new; a repeated key keeps its first place.
    JsonOrdonne& operator[](const std::string& cle)
    {
        if (_index.empty() && _membres.size() < INDEX_DES) {
            for (auto& membre : _membres) {
                if (membre.first == cle)
                    return membre.second;
            }
            _membres.emplace_back(cle, JsonOrdonne());
            return _membres.back().second;
        }
        if (_index.empty()) {
            for (std::size_t i = 0; i < _membres.size(); ++i)
                _index.emplace((_membres.begin() + static_cast<std::ptrdiff_t>(i))->first, i);
        }
        const auto [it, nouvelle] = _index.try_emplace(cle, _membres.size());
        if (nouvelle)
            _membres.emplace_back(cle, JsonOrdonne());
        return (_membres.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
    }

    // Drops the members marked as left out.
    void sans_omis()
    {
        JsonOrdonne::object_t gardes;
        gardes.reserve(_membres.size());
        for (auto& membre : _membres) {
            if (!membre.second.is_discarded())
                gardes.emplace_back(membre.first, std::move(membre.second));
        }
        _membres.swap(gardes);
        _index.clear();
    }

private:
    static constexpr std::size_t INDEX_DES = 16; // below, a look through the members is quicker

    JsonOrdonne::object_t& _membres;
    std::unordered_map<std::string, std::size_t> _index;
};

class Analyse {
public:
    explicit Analyse(std::string_view texte)
        : _p(texte.data())
        , _fin(texte.data() + texte.size())
    {}

    std::optional<JsonOrdonne> document()
    {
        espaces();
        JsonOrdonne valeur;
        const Issue issue = lire_valeur(valeur, 0);
        espaces();
        if (issue != Issue::Lue || _p != _fin)
            return std::nullopt;
        return valeur;
    }

private:
    void espaces()
    {
        while (_p != _fin && (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r'))
            ++_p;
    }

    bool voit(char c) const { return _p != _fin && *_p == c; }

    // A value at `profondeur` (the number of containers around it); `element_racine` when it is
    // an element of the top-level array.
    Issue lire_valeur(JsonOrdonne& sortie, int profondeur, bool element_racine = false)
    {
        if (profondeur > LecteurJson::PROFONDEUR_MAX)
            return sauter_valeur() ? Issue::Illisible : Issue::Erreur;
        if (_p == _fin)
            return Issue::Erreur;
        switch (*_p) {
        case '{':
            return lire_objet(sortie, profondeur, element_racine);
        case '[':
            return lire_tableau(sortie, profondeur);
        case '"': {
            std::string texte;
            if (!lire_chaine(&texte))
                return Issue::Erreur;
            sortie = std::move(texte);
            return Issue::Lue;
        }
        case 't':
            sortie = true;
            return litteral("true") ? Issue::Lue : Issue::Erreur;
        case 'f':
            sortie = false;
            return litteral("false") ? Issue::Lue : Issue::Erreur;
        case 'n':
            sortie = nullptr;
            return litteral("null") ? Issue::Lue : Issue::Erreur;
        default:
            return lire_nombre(&sortie);
        }
    }

    Issue lire_objet(JsonOrdonne& sortie, int profondeur, bool element_racine)
    {
        // The top-level object and the objects listed in the top-level array (the entries of a
        // list) lose an unreadable member alone; deeper, the unreadable value takes with it the
        // member of such an object that holds it.
        const bool isoler = profondeur == 0 || element_racine;
        ++_p;
        sortie = JsonOrdonne::object();
        espaces();
        if (voit('}')) {
            ++_p;
            return Issue::Lue;
        }
        Membres membres(sortie);
        Issue issue = Issue::Lue;
        bool omis = false;
        std::string cle;
        for (;;) {
            if (!lire_cle(&cle))
                return Issue::Erreur;
            JsonOrdonne valeur;
            switch (lire_valeur(valeur, profondeur + 1)) {
            case Issue::Erreur:
                return Issue::Erreur;
            case Issue::Illisible:
                // The member alone is left out: it is marked here, where a later value under
                // the same key would take its place, and dropped at the end.
                if (isoler) {
                    membres[cle] = JsonOrdonne(JsonOrdonne::value_t::discarded);
                    omis = true;
                } else {
                    issue = Issue::Illisible;
                }
                break;
            case Issue::Lue:
                if (issue == Issue::Lue)
                    membres[cle] = std::move(valeur);
                break;
            }
            espaces();
            if (voit(',')) {
                ++_p;
                espaces();
            } else if (voit('}')) {
                ++_p;
                if (omis)
                    membres.sans_omis();
                return issue;
            } else {
                return Issue::Erreur;
            }
        }
    }

    Issue lire_tableau(JsonOrdonne& sortie, int profondeur)
    {
        ++_p;
        sortie = JsonOrdonne::array();
        espaces();
        if (voit(']')) {
            ++_p;
            return Issue::Lue;
        }
        Issue issue = Issue::Lue;
        for (;;) {
            JsonOrdonne valeur;
            switch (lire_valeur(valeur, profondeur + 1, profondeur == 0)) {
            case Issue::Erreur:
                return Issue::Erreur;
            case Issue::Illisible:
                if (profondeur > 0)
                    issue = Issue::Illisible;
                break;
            case Issue::Lue:
                if (issue == Issue::Lue)
                    sortie.push_back(std::move(valeur));
                break;
            }
            espaces();
            if (voit(',')) {
                ++_p;
                espaces();
            } else if (voit(']')) {
                ++_p;
                return issue;
            } else {
                return Issue::Erreur;
            }
        }
    }

    // A key, its colon and the white space around them; `cle` may be null (only checked).
    bool lire_cle(std::string* cle)
    {
        if (!voit('"') || !lire_chaine(cle))
            return false;
        espaces();
        if (!voit(':'))
            return false;
        ++_p;
        espaces();
        return true;
    }

    bool litteral(std::string_view mot)
    {
        if (static_cast<std::size_t>(_fin - _p) < mot.size() ||
            std::string_view(_p, mot.size()) != mot)
            return false;
        _p += mot.size();
        return true;
    }

    // Four hexadecimal digits after "\u".
    bool unite_utf16(char32_t* unite)
    {
        if (_fin - _p < 4)
            return false;
        char32_t valeur = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexadecimal(_p[i]);
            if (h < 0)
                return false;
            valeur = valeur * 16 + static_cast<char32_t>(h);
        }
        _p += 4;
        *unite = valeur;
        return true;
    }

    // The string at the opening quote; its decoded bytes go to `sortie` when it is not null.
    bool lire_chaine(std::string* sortie)
    {
        ++_p;
        if (sortie)
            sortie->clear();
        for (;;) {
            // A run of plain characters, copied at once.
            const char* debut = _p;
            while (_p != _fin) {
                const auto c = static_cast<unsigned char>(*_p);
                if (c == '"' || c == '\\' || c < 0x20)
                    break;
                if (c < 0x80) {
                    ++_p;
                    continue;
                }
                const int n = sequence_utf8(reinterpret_cast<const unsigned char*>(_p),
                                            reinterpret_cast<const unsigned char*>(_fin));
                if (n == 0)
                    return false;
                _p += n;
            }
            if (sortie)
                sortie->append(debut, _p);
            if (_p == _fin || static_cast<unsigned char>(*_p) < 0x20)
                return false;
            if (*_p == '"') {
                ++_p;
                return true;
            }
            if (!lire_echappement(sortie))
                return false;
        }
    }

    bool lire_echappement(std::string* sortie)
    {
        ++_p; // the backslash
        if (_p == _fin)
            return false;
        const char simple = caractere_echappe(*_p);
        if (!simple && *_p != 'u')
            return false;
        ++_p;
        if (simple) {
            if (sortie)
                *sortie += simple;
            return true;
        }
        char32_t point = 0;
        if (!unite_utf16(&point))
            return false;
        if (point >= 0xDC00 && point <= 0xDFFF)
            return false; // a low surrogate alone
        if (point >= 0xD800 && point <= 0xDBFF) {
            char32_t bas = 0;
            if (_fin - _p < 2 || _p[0] != '\\' || _p[1] != 'u')
                return false;
            _p += 2;
            if (!unite_utf16(&bas) || bas < 0xDC00 || bas > 0xDFFF)
                return false;
            point = 0x10000 + ((point - 0xD800) << 10) + (bas - 0xDC00);
        }
        if (sortie)
            ajouter_utf8(*sortie, point);
        return true;
    }

    // A number; its value goes to `sortie` when it is not null.
    Issue lire_nombre(JsonOrdonne* sortie)
    {
        const char* debut = _p;
        if (voit('-'))
            ++_p;
        if (voit('0')) {
            ++_p;
        } else if (_p != _fin && *_p >= '1' && *_p <= '9') {
            while (_p != _fin && chiffre(*_p))
                ++_p;
        } else {
            return Issue::Erreur;
        }
        bool entier = true;
        if (voit('.')) {
            entier = false;
            ++_p;
            if (_p == _fin || !chiffre(*_p))
                return Issue::Erreur;
            while (_p != _fin && chiffre(*_p))
                ++_p;
        }
        if (voit('e') || voit('E')) {
            entier = false;
            ++_p;
            if (voit('+') || voit('-'))
                ++_p;
            if (_p == _fin || !chiffre(*_p))
                return Issue::Erreur;
            while (_p != _fin && chiffre(*_p))
                ++_p;
        }
        if (!sortie)
            return Issue::Lue;

        // As nlohmann: a whole number that fits 64 bits is kept whole, anything else is a
        // double. from_chars ignores the locale, which the toolkit sets from the environment.
        if (entier) {
            if (*debut == '-') {
                std::int64_t n = 0;
                const auto r = std::from_chars(debut, _p, n);
                if (r.ec == std::errc() && r.ptr == _p) {
                    *sortie = n;
                    return Issue::Lue;
                }
            } else {
                std::uint64_t n = 0;
                const auto r = std::from_chars(debut, _p, n);
                if (r.ec == std::errc() && r.ptr == _p) {
                    *sortie = n;
                    return Issue::Lue;
                }
            }
        }
        double d = 0.0;
        const auto r = std::from_chars(debut, _p, d);
        if (r.ec == std::errc::result_out_of_range) {
            if (trop_grand(debut, _p))
                return Issue::Illisible;
            d = *debut == '-' ? -0.0 : 0.0;
        } else if (r.ec != std::errc() || r.ptr != _p) {
            return Issue::Erreur;
        }
        *sortie = d;
        return Issue::Lue;
    }

    // Checks one value of any depth and builds nothing; true when it is well-formed. Goes by a
    // stack of its own, so the depth is bounded by the input's length only.
    bool sauter_valeur()
    {
        std::vector<bool> objets; // the open containers: true for an object, false for an array
        for (;;) {
            // A value is expected here.
            if (_p == _fin)
                return false;
            if (*_p == '{' || *_p == '[') {
                const bool objet = *_p == '{';
                ++_p;
                espaces();
                if (voit(objet ? '}' : ']')) {
                    ++_p;
                } else {
                    objets.push_back(objet);
                    if (objet && !lire_cle(nullptr))
                        return false;
                    continue;
                }
            } else if (*_p == '"') {
                if (!lire_chaine(nullptr))
                    return false;
            } else if (*_p == 't' || *_p == 'f' || *_p == 'n') {
                if (!litteral("true") && !litteral("false") && !litteral("null"))
                    return false;
            } else if (lire_nombre(nullptr) != Issue::Lue) {
                return false;
            }
            // A value is complete: close what ends here, up to the next element.
            for (;;) {
                if (objets.empty())
                    return true;
                espaces();
                if (voit(',')) {
                    ++_p;
                    espaces();
                    if (objets.back() && !lire_cle(nullptr))
                        return false;
                    break;
                }
                if (!voit(objets.back() ? '}' : ']'))
                    return false;
                ++_p;
                objets.pop_back();
            }
        }
    }

    const char* _p;
    const char* _fin;
};

} // namespace

std::optional<JsonOrdonne> LecteurJson::lire(std::string_view texte)
{
    return Analyse(texte).document();
}
