#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

using JsonOrdonne = nlohmann::ordered_json;

// The JSON reader of the configuration files. The syntax is strict JSON: no comments, no
// trailing comma, nothing after the value, UTF-8 checked strictly in strings, escapes and
// surrogate pairs checked; the values are those nlohmann builds (integers as signed or unsigned
// 64-bit numbers when they fit, anything else as a double; a repeated key keeps its first place
// and takes its last value).
//
// Unlike nlohmann's own parser, it keeps what it can: a number beyond the range of a double
// (1e400) or a value nested deeper than PROFONDEUR_MAX is unreadable, and so is everything
// that holds it up to the innermost of these: a member of the top-level object, a member of an
// object that is an element of the top-level array (one entry of a list), an element of the
// top-level array. That member or element is left out, as if the file did not have it. A
// document that is such a value itself has no value. The parse is iterative beyond
// PROFONDEUR_MAX: no input can exhaust the stack.
class LecteurJson {
public:
    // Configuration files are shallow; a deeper value is not one of ours, and carrying it over
    // would make the recursive writer dig deep.
    static constexpr int PROFONDEUR_MAX = 200;

    // The document held by `texte`, or no value when it is not JSON.
    static std::optional<JsonOrdonne> lire(std::string_view texte);
};
