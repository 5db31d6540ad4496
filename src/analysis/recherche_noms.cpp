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
        const char16_t c = t[i];
        if (c < 0x80) {
            sortie.push_back(char(c));
        } else if (c < 0x800) {
            sortie.push_back(char(0xC0 | (c >> 6)));
            sortie.push_back(char(0x80 | (c & 0x3F)));
        } else {
            sortie.push_back(char(0xE0 | (c >> 12)));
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
    std::vector<Id>().swap(_ids);
    std::vector<quint32>().swap(_debuts);
}

std::size_t RechercheNoms::memoire() const
{
    return _noms.capacity() + _ids.capacity() * sizeof(Id) + _debuts.capacity() * sizeof(quint32);
}

const std::vector<RechercheNoms::Id>& RechercheNoms::chercher(const QString& requete)
{
    std::string pliee;
    en_octets(requete, pliee);
    // No name holds a zero byte: such a query finds nothing.
    if (pliee.empty() || pliee.find('\0') != std::string::npos) {
        _requete.clear();
        _ids.clear();
        _debuts.clear();
    } else if (!_requete.empty() && pliee.find(_requete) != std::string::npos) {
        _chercher_parmi(pliee);
    } else {
        _chercher_partout(pliee);
    }
    _requete = _ids.empty() ? std::string() : pliee;
    return _ids;
}

void RechercheNoms::_chercher_partout(const std::string& requete)
{
    _ids.clear();
    _debuts.clear();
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
        _ids.push_back(id);
        _debuts.push_back(quint32(debut_nom - debut));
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
    for (std::size_t i = 0; i < _ids.size(); ++i) {
        const char* nom = debut + _debuts[i];
        if (std::string_view(nom, std::strlen(nom)).find(requete) != std::string_view::npos) {
            _ids[gardes] = _ids[i];
            _debuts[gardes++] = _debuts[i];
        }
    }
    _ids.resize(gardes);
    _debuts.resize(gardes);
}
