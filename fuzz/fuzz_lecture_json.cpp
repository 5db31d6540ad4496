// The configuration reader against nlohmann's parser on arbitrary bytes (both skip one leading
// byte order mark). Where nlohmann reads the document and nothing in it is nested deeper than
// the reader's limit, both give the same value, members in the same order; where nlohmann finds
// the bytes are not JSON, the reader refuses them too (and a NUL byte, which nlohmann takes for
// the end of the input); where the limit is passed, exactly the top-level members, the members
// of objects in the top-level array and the other elements of that array holding a deeper value
// are left out. Whatever the reader returns is written and read back unchanged.
#include "common/fichier_json.h"
#include "fuzz_commun.h"

#include <algorithm>

namespace {

enum class Verdict { Lu, PasJson, HorsPlage };

// Nesting of `v`: 0 for a scalar or an empty container.
int profondeur(const JsonOrdonne& v)
{
    int p = 0;
    if (v.is_structured()) {
        for (const JsonOrdonne& e : v)
            p = std::max(p, 1 + profondeur(e));
    }
    return p;
}

// The object `objet`, whose members lie at depth `niveau`, without the members that hold
// something deeper than the limit.
JsonOrdonne sans_trop_profonds(const JsonOrdonne& objet, int niveau)
{
    JsonOrdonne garde = JsonOrdonne::object();
    for (auto it = objet.begin(); it != objet.end(); ++it) {
        if (niveau + profondeur(*it) <= LecteurJson::PROFONDEUR_MAX)
            garde[it.key()] = *it;
    }
    return garde;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));
    const std::optional<JsonOrdonne> lu = analyser_json(octets);

    JsonOrdonne attendu;
    Verdict verdict = Verdict::Lu;
    try {
        attendu = JsonOrdonne::parse(octets.cbegin(), octets.cend());
    } catch (const JsonOrdonne::out_of_range&) {
        verdict = Verdict::HorsPlage;
    } catch (const JsonOrdonne::exception&) {
        verdict = Verdict::PasJson;
    }

    // nlohmann takes a NUL byte for the end of the input; it is never valid JSON.
    if (octets.contains('\0') || verdict == Verdict::PasJson) {
        EXIGER(!lu);
    } else if (verdict == Verdict::Lu) {
        if (attendu.is_object()) {
            attendu = sans_trop_profonds(attendu, 1);
        } else if (attendu.is_array()) {
            // An object in the top-level array loses its deep members alone.
            JsonOrdonne garde = JsonOrdonne::array();
            for (const JsonOrdonne& element : attendu) {
                if (element.is_object())
                    garde.push_back(sans_trop_profonds(element, 2));
                else if (1 + profondeur(element) <= LecteurJson::PROFONDEUR_MAX)
                    garde.push_back(element);
            }
            attendu = std::move(garde);
        }
        EXIGER(lu);
        EXIGER(*lu == attendu);
        EXIGER(lu->dump() == attendu.dump());
    }
    if (lu) {
        const std::optional<JsonOrdonne> relu = analyser_json(texte_json(*lu, false));
        EXIGER(relu && relu->dump() == lu->dump());
    }
    return 0;
}
