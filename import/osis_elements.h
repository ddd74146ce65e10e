#pragma once
// The OSIS elements, one list for the two readers that meet them: the OSIS
// reader, and the markup of an imp entry (a SWORD module keeps its verses
// in OSIS markup, among others).

#include <optional>
#include <string_view>

// What becomes of an element's content in a verse's text.
enum class OsisRole {
    Text,   // stays: words, quotations, names, emphasis, structure around the verses
    Space,  // stays, with a space before and after: a line, a line group, a paragraph, a division
    Drop,   // goes with all it holds: a note (its references hold digits), a heading
};

// The role of the element with this local name; none when OSIS has no such
// element. anyCase compares the name without regard to case, as the markup
// of an imp entry is read (it may be HTML too).
std::optional<OsisRole> osisRole(std::string_view name, bool anyCase = false);

// <div type="colophon">: an epistle's closing note, dropped and counted.
inline constexpr std::string_view colophonType = "colophon";
