/*
 * Looks an element name up in one fixed table and gives its role, or none for a name the table
 * lacks. The readers decide what follows from that answer.
 */
#include "import/osis_elements.h"

#include <cctype>
#include <utility>

namespace {

// The OSIS reader tests some names before it looks at Space: a div of type book is a section there
// and adds no blank, while other divisions add one at their start and one at their end. A role
// changed here changes the verse text of an import.
constexpr std::pair<std::string_view, OsisRole> elements[] = {
    {"note", OsisRole::Drop},          {"title", OsisRole::Drop},
    {"p", OsisRole::Space},            {"lg", OsisRole::Space},         {"l", OsisRole::Space},
    {"lb", OsisRole::Space},           {"div", OsisRole::Space},
    {"osis", OsisRole::Text},          {"osisCorpus", OsisRole::Text},  {"osisText", OsisRole::Text},
    {"header", OsisRole::Text},        {"work", OsisRole::Text},        {"chapter", OsisRole::Text},
    {"verse", OsisRole::Text},         {"milestone", OsisRole::Text},   {"reference", OsisRole::Text},
    {"w", OsisRole::Text},             {"transChange", OsisRole::Text}, {"q", OsisRole::Text},
    {"hi", OsisRole::Text},            {"divineName", OsisRole::Text},  {"seg", OsisRole::Text},
    {"foreign", OsisRole::Text},       {"name", OsisRole::Text},        {"abbr", OsisRole::Text},
    {"catchWord", OsisRole::Text},     {"rdg", OsisRole::Text},         {"inscription", OsisRole::Text},
    {"mentioned", OsisRole::Text},     {"speaker", OsisRole::Text},
    {"list", OsisRole::Text},          {"item", OsisRole::Text},        {"label", OsisRole::Text},
    {"head", OsisRole::Text},          {"table", OsisRole::Text},       {"row", OsisRole::Text},
    {"cell", OsisRole::Text},          {"figure", OsisRole::Text},      {"index", OsisRole::Text},
    {"a", OsisRole::Text},             {"date", OsisRole::Text},        {"salute", OsisRole::Text},
    {"signed", OsisRole::Text},        {"closer", OsisRole::Text},      {"caption", OsisRole::Text},
};

// Equal sizes are settled first, so the loop can index both names by i. The cast matters:
// std::tolower is undefined for a negative char, which a byte of a UTF-8 name may be.
bool sameName(std::string_view a, std::string_view b, bool anyCase) {
    if (a.size() != b.size()) return false;
    if (!anyCase) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// "divinename" is found as divineName with anyCase and gives none without it. None differs from
// Text: the OSIS reader keeps the content either way, but reports an unknown element inside a
// verse.
std::optional<OsisRole> osisRole(std::string_view name, bool anyCase) {
    for (const auto& [known, role] : elements)
        if (sameName(name, known, anyCase)) return role;
    return std::nullopt;
}
