#include "analysis/recherche_noms.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The folded form of one name, appended to `sortie`: ASCII letters lowered in place, any other
// name through Unicode's lower case.
void plier_nom(const QString& nom, std::string& sortie)
{
    const char16_t* t = reinterpret_cast<const char16_t*>(nom.constData());
    const qsizetype n = nom.size();
    const std::size_t debut = sortie.size();
    sortie.resize(debut + std::size_t(n));
    char* o = sortie.data() + debut;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = t[i];
        if (c >= 0x80) {
            sortie.resize(debut);
            RechercheNoms::en_octets(nom.toLower(), sortie);
            return;
        }
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        o[i] = char(c);
    }
}

} // namespace

void RechercheNoms::en_octets(const QString& texte, std::string& sortie)
{
    const char16_t* t = reinterpret_cast<const char16_t*>(texte.constData());
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = t[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            sortie.push_back(char(c));
        } else if (c < 0x800) {
            sortie.push_back(char(0xC0 | (c >> 6)));
            sortie.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            sortie.push_back(char(0xE0 | (c >> 12)));
            sortie.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            sortie.push_back(char(0x80 | (c & 0x3F)));
        } else {
            sortie.push_back(char(0xF0 | (c >> 18)));
            sortie.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            sortie.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            sortie.push_back(char(0x80 | (c & 0x3F)));
        }
    }
}

void RechercheNoms::construire(const IndexArbre& index, const QString& nom_racine,
                               const std::atomic<bool>* abandon)
{
    vider();
    // Most names are short: room for 16 bytes each, grown when needed.
    _noms.reserve(std::size_t(index.taille()) * 16);
    for (Id id = 0; id < Id(index.taille()); ++id) {
        if (abandon && (id & 4095) == 0 && abandon->load(std::memory_order_relaxed)) {
            vider();
            return;
        }
        plier_nom(index.nom(id, nom_racine), _noms);
        _noms.push_back('\0');
    }
    if (_noms.capacity() > _noms.size() + _noms.size() / 8)
        _noms.shrink_to_fit();
}

void RechercheNoms::vider()
{
    std::string().swap(_noms);
    _requete.clear();
    std::vector<Trouve>().swap(_trouves);
    std::vector<Id>().swap(_ids);
}

std::size_t RechercheNoms::memoire() const
{
    return _noms.capacity() + _trouves.capacity() * sizeof(Trouve) + _ids.capacity() * sizeof(Id);
}

const std::vector<RechercheNoms::Id>& RechercheNoms::chercher(const QString& requete)
{
    std::string pliee;
    en_octets(requete, pliee);
    // No name holds a zero byte: such a query finds nothing.
    if (pliee.empty() || pliee.find('\0') != std::string::npos) {
        _requete.clear();
        _trouves.clear();
    } else if (!_requete.empty() && pliee.find(_requete) != std::string::npos) {
        _chercher_parmi(pliee);
    } else {
        _chercher_partout(pliee);
    }
    _requete = _trouves.empty() ? std::string() : pliee;
    _ids.resize(_trouves.size());
    for (std::size_t i = 0; i < _trouves.size(); ++i)
        _ids[i] = _trouves[i].id;
    return _ids;
}

void RechercheNoms::_chercher_partout(const std::string& requete)
{
    _trouves.clear();
    const char* const debut = _noms.data();
    const char* nom = debut; // the start of the name numbered `id`
    Id id = 0;
    const std::string_view texte(_noms);
    std::size_t p = 0;
    while (p < texte.size()) {
        const std::size_t trouve = texte.find(requete, p);
        if (trouve == std::string_view::npos)
            break;
        // The start of the name that holds the match, then the names ended since the last one
        // seen.
        const char* debut_nom = debut + trouve;
        while (debut_nom > nom && debut_nom[-1] != '\0')
            --debut_nom;
        id += Id(std::count(nom, debut_nom, '\0'));
        _trouves.push_back({id, quint32(debut_nom - debut)});
        // On to the next name: a name counts once however many times it holds the query.
        nom = static_cast<const char*>(std::memchr(debut + trouve, 0, texte.size() - trouve)) + 1;
        p = std::size_t(nom - debut);
        ++id;
    }
}

void RechercheNoms::_chercher_parmi(const std::string& requete)
{
    const char* const debut = _noms.data();
    std::size_t gardes = 0;
    for (const Trouve& t : _trouves) {
        const char* nom = debut + t.debut;
        const std::size_t longueur = std::strlen(nom);
        if (std::string_view(nom, longueur).find(requete) != std::string_view::npos)
            _trouves[gardes++] = t;
    }
    _trouves.resize(gardes);
}
