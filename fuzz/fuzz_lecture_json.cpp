// The configuration reader against nlohmann's parser on arbitrary bytes. Where nlohmann reads
// the document and nothing in it is nested deeper than the reader's limit, both give the same
// value, members in the same order; where nlohmann finds the bytes are not JSON, the reader
// refuses them too (and a NUL byte, which nlohmann takes for the end of the input); where the limit
// is passed, exactly the top-level members holding a deeper value are left out. Whatever the reader
// returns is written and read back unchanged.
#include "fichier_json.h"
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
    if (octets.startsWith("\xEF\xBB\xBF") || octets.contains('\0') || verdict == Verdict::PasJson) {
        EXIGER(!lu);
    } else if (verdict == Verdict::Lu) {
        // Values at depth 1 are the top-level members: a member is kept when nothing in it
        // lies deeper than the limit.
        if (attendu.is_structured()) {
            JsonOrdonne garde = attendu.is_object() ? JsonOrdonne::object() : JsonOrdonne::array();
            for (auto it = attendu.begin(); it != attendu.end(); ++it) {
                if (1 + profondeur(*it) > LecteurJson::PROFONDEUR_MAX)
                    continue;
                if (attendu.is_object())
                    garde[it.key()] = *it;
                else
                    garde.push_back(*it);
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
