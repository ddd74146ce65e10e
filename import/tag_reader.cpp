/*
 * Strips an entry's markup in one pass, writing the plain text back into the same record. At each
 * '<', tagAt measures the tag; outside a colophon, kindOf sorts its name into a TagKind, by which
 * removeMarkup keeps the text, adds a space or starts and ends dropping. Only div tags are asked
 * for attributes, since they alone can open or end a colophon. The dropping state is local to a
 * call, so a note left open in one entry cannot swallow the next; only reported_ lasts from entry
 * to entry.
 */
#include "import/tag_reader.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "common/code_page.h"
#include "import/osis_elements.h"

namespace {

// Kept and Unknown both lose the tag and keep its text, but Unknown is also reported. GbfDropEnd
// exists because GBF closes by a small letter, not by a slash, so the closing flag cannot tell it.
enum class TagKind { Unknown, Kept, Space, Drop, GbfDropEnd };

// The ThML names and those of the HTML it carries, in lower case (HTML is
// not case-sensitive); the OSIS names are osisRole's.
constexpr std::pair<std::string_view, TagKind> thmlNames[] = {
    {"scripref", TagKind::Drop}, {"br", TagKind::Space},
    {"scripture", TagKind::Kept}, {"sync", TagKind::Kept}, {"span", TagKind::Kept}, {"i", TagKind::Kept},
    {"b", TagKind::Kept}, {"u", TagKind::Kept}, {"em", TagKind::Kept}, {"strong", TagKind::Kept},
    {"font", TagKind::Kept}, {"sup", TagKind::Kept}, {"sub", TagKind::Kept}, {"small", TagKind::Kept},
    {"big", TagKind::Kept}, {"added", TagKind::Kept}, {"term", TagKind::Kept}, {"pb", TagKind::Kept},
    {"img", TagKind::Kept}, {"tr", TagKind::Kept}, {"td", TagKind::Kept}, {"th", TagKind::Kept},
    {"li", TagKind::Kept}, {"ul", TagKind::Kept}, {"ol", TagKind::Kept}, {"h1", TagKind::Kept},
    {"h2", TagKind::Kept}, {"h3", TagKind::Kept}, {"h4", TagKind::Kept}, {"h5", TagKind::Kept},
    {"h6", TagKind::Kept}, {"hr", TagKind::Kept}, {"center", TagKind::Kept}, {"blockquote", TagKind::Kept},
    {"pre", TagKind::Kept}, {"cite", TagKind::Kept}, {"argument", TagKind::Kept}, {"def", TagKind::Kept},
    {"unclear", TagKind::Kept}, {"attr", TagKind::Kept}, {"deleted", TagKind::Kept}, {"citation", TagKind::Kept},
    {"div1", TagKind::Kept}, {"div2", TagKind::Kept}, {"div3", TagKind::Kept}, {"div4", TagKind::Kept},
    {"div5", TagKind::Kept}, {"div6", TagKind::Kept}, {"insertindex", TagKind::Kept}, {"glossary", TagKind::Kept},
    {"lemma", TagKind::Kept},
};

// GBF tags: two letters, the first a capital; a capital second letter opens,
// a small one closes. Strong's numbers and morphology are W then G, H or T.
constexpr std::string_view gbfPairs[] = {
    "BA", "BC", "BI", "BN", "BO", "BP", "CA", "CG", "CL", "CM", "CT", "DI", "DL", "DU", "FA", "FB", "FC", "FI", "FN",
    "FO", "FR", "FS", "FU", "FV", "JC", "JL", "JR", "PF", "PI", "PP", "QA", "QC", "QT", "RB", "RF", "RP", "RX", "TA", "TB", "TC", "TH", "TS"};

// The special pairs are tested before the table, which also lists RF, TS, CM and CL and would call
// them Kept. Without the second test <Rf> would fold to RF and its note would never end.
TagKind gbfKind(std::string_view name) {
    if (name == "RF" || name == "TS") return TagKind::Drop;
    if (name == "Rf" || name == "Ts") return TagKind::GbfDropEnd;
    if (name == "CM" || name == "CL") return TagKind::Space;
    // Only the first two characters are tested, since the number is part of the name, as in
    // WG2424.
    if (name.size() > 1 && name[0] == 'W' && (name[1] == 'G' || name[1] == 'H' || name[1] == 'T')) return TagKind::Kept;
    if (name.size() == 2 && std::isupper(static_cast<unsigned char>(name[0])) &&
        std::isalpha(static_cast<unsigned char>(name[1]))) {
        // Folds the second letter so that one table entry serves both ends: "Fi" becomes "FI" and
        // is Kept.
        std::string pair{name[0], static_cast<char>(std::toupper(static_cast<unsigned char>(name[1])))};
        for (std::string_view known : gbfPairs)
            if (known == pair) return TagKind::Kept;
    }
    return TagKind::Unknown;
}

std::string lowerCase(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// GBF goes first and sees the name as written, because there case tells opening from closing. Only
// a name that neither GBF nor osisRole knows is folded to lower case for the ThML table.
TagKind kindOf(std::string_view name) {
    TagKind gbf = gbfKind(name);
    if (gbf != TagKind::Unknown) return gbf;
    if (std::optional<OsisRole> role = osisRole(name, true)) {
        switch (*role) {
            case OsisRole::Text: return TagKind::Kept;
            case OsisRole::Space: return TagKind::Space;
            case OsisRole::Drop: return TagKind::Drop;
        }
    }
    const std::string lower = lowerCase(name);
    for (const auto& [n, kind] : thmlNames)
        if (n == lower) return kind;
    return TagKind::Unknown;
}

// The HTML entities a Bible text uses; the rest of Latin-1 by number.
constexpr std::pair<std::string_view, char32_t> entities[] = {
    {"nbsp", 0xA0},    {"quot", '"'},     {"amp", '&'},      {"lt", '<'},        {"gt", '>'},
    {"apos", '\''},    {"shy", 0xAD},     {"ensp", 0x2002},  {"emsp", 0x2003},   {"thinsp", 0x2009},
    {"zwnj", 0x200C},  {"zwj", 0x200D},   {"ndash", 0x2013}, {"mdash", 0x2014},  {"lsquo", 0x2018},
    {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"bdquo", 0x201E},
    {"hellip", 0x2026}, {"laquo", 0xAB},  {"raquo", 0xBB},   {"lsaquo", 0x2039}, {"rsaquo", 0x203A},
    {"middot", 0xB7},  {"para", 0xB6},    {"sect", 0xA7},    {"deg", 0xB0},      {"dagger", 0x2020},
    {"Oacute", 0xD3},  {"oacute", 0xF3},  {"Aacute", 0xC1},  {"aacute", 0xE1},   {"Eacute", 0xC9},
    {"eacute", 0xE9},  {"Iacute", 0xCD},  {"iacute", 0xED},  {"Uacute", 0xDA},   {"uacute", 0xFA},
    {"Auml", 0xC4},    {"auml", 0xE4},    {"Ouml", 0xD6},    {"ouml", 0xF6},     {"Uuml", 0xDC},
    {"uuml", 0xFC},
};

// The character an entity at text[0] == '&' stands for, and its length; 0 when none.
std::size_t entityAt(std::string_view text, char32_t& character) {
    std::size_t semi = text.find(';');
    // At least one and at most nine characters stand before the ';'. That leaves a number at most
    // eight decimal or seven hexadecimal digits, so value below cannot overflow 32 bits.
    if (semi == std::string_view::npos || semi < 2 || semi > 10) return 0;
    std::string_view body = text.substr(1, semi - 1);
    if (body[0] == '#') {
        bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) return 0;
        std::uint32_t value = 0;
        for (char c : digits) {
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                            : -1;
            if (d < 0) return 0;
            // "&#xE9;" gives 14, then 14 * 16 + 9 = 233, the same character as "&eacute;".
            value = value * (hex ? 16 : 10) + d;
        }
        // Zero, surrogates and values above the Unicode range are no characters; the 0 returned
        // leaves the '&' as text.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return 0;
        character = value;
        return semi + 1;
    }
    // Names compare with their case, which tells "Oacute" from "oacute".
    for (const auto& [name, c] : entities)
        if (name == body) {
            character = c;
            return semi + 1;
        }
    return 0;
}

// The cast matters here and below: a negative char, as a UTF-8 byte may be, is undefined for the
// ctype functions.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '_' || c == '-' || c == '.';
}

// The end of a tag that begins at text[0] == '<' (one past its '>'), quotes
// in its attributes honoured; npos when it has none.
std::size_t tagEnd(std::string_view text) {
    // A comment may hold '>' and unpaired quotes, so only "-->" ends it.
    if (text.starts_with("<!--")) {
        std::size_t close = text.find("-->", 4);
        return close == std::string_view::npos ? close : close + 3;
    }
    // The quote that is open, or 0. A quote of the other kind inside it is plain text, as is a
    // '>'.
    char quote = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

struct Tag {
    std::string_view text;   // all of it, '<' to '>'
    std::size_t length = 0;  // its bytes, '<' to '>'
    std::string_view name;   // without a namespace prefix; empty for a comment or a declaration
    bool closing = false;    // </name>
    bool empty = false;      // <name/>
};

// The tag at text[0] == '<'; none when the '<' opens no tag and is text.
std::optional<Tag> tagAt(std::string_view text) {
    Tag tag;
    tag.closing = text.size() > 1 && text[1] == '/';
    std::size_t nameAt = tag.closing ? 2 : 1;
    bool declaration = text.size() > 1 && (text[1] == '!' || text[1] == '?');
    // Keeps the '<' of "a < b" or "<3" as text.
    if (!declaration && (nameAt >= text.size() || !isNameStart(text[nameAt]))) return std::nullopt;
    tag.length = tagEnd(text);
    if (tag.length == std::string_view::npos) return std::nullopt;
    // The name stays empty, by which the caller knows to skip a comment or declaration.
    if (declaration) return tag;
    std::size_t nameEnd = nameAt;
    while (nameEnd < tag.length && isNameChar(text[nameEnd])) ++nameEnd;
    tag.name = text.substr(nameAt, nameEnd - nameAt);
    // "osis:div" is looked up as "div".
    if (std::size_t colon = tag.name.rfind(':'); colon != std::string_view::npos) tag.name.remove_prefix(colon + 1);
    tag.empty = text[tag.length - 2] == '/';
    tag.text = text.substr(0, tag.length);
    return tag;
}

// The value of the tag's attribute with this name (without a namespace
// prefix); none when it has none.
std::optional<std::string_view> attribute(const Tag& tag, std::string_view wanted) {
    // Steps over the tag's own name, which would otherwise be read as its first attribute.
    std::string_view rest = tag.text.substr(1 + (tag.closing ? 1 : 0));
    while (!rest.empty() && isNameChar(rest.front())) rest.remove_prefix(1);
    // Each round takes one attribute. With "eID" wanted in <div type="x" eID="c1"/>, the first
    // round skips past "x" and the second returns c1; reaching '>' ends the search with none.
    for (;;) {
        while (!rest.empty() && !isNameStart(rest.front()) && rest.front() != '>') rest.remove_prefix(1);
        std::size_t nameEnd = 0;
        while (nameEnd < rest.size() && isNameChar(rest[nameEnd])) ++nameEnd;
        if (nameEnd == 0) return std::nullopt;
        std::string_view name = rest.substr(0, nameEnd);
        if (std::size_t colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
        rest.remove_prefix(nameEnd);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (rest.empty() || rest.front() != '=') continue;
        rest.remove_prefix(1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) continue;
        const char quote = rest.front();
        const std::size_t close = rest.find(quote, 1);
        if (close == std::string_view::npos) return std::nullopt;
        // The value comes back as written between its quotes, with entities not decoded.
        if (name == wanted) return rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
    }
}

}  // namespace

void TagReader::removeMarkup(VerseRecord& entry, VerseSink& sink) {
    // The tags below are views into this string, so it must stay unchanged while entry.text is
    // rebuilt.
    const std::string marked = std::move(entry.text);
    const std::vector<TextLine> markedLines = std::move(entry.lines);
    // A moved-from string or vector holds an unspecified value, so both are emptied before
    // anything is appended.
    entry.text.clear();
    entry.lines.clear();
    std::string& out = entry.text;
    std::uint64_t line = entry.place.line;
    std::size_t nextLine = 0;  // the first of markedLines not yet reached
    // The entry's place with the line reached so far, which at a tag is the line of its '<'.
    auto here = [&] {
        SourcePlace place = entry.place;
        place.line = line;
        return place;
    };
    int dropDepth = 0;      // open notes, references and headings: their content goes
    int colophonDivs = 0;   // in a colophon: the divisions open since it began
    std::optional<std::string> colophonEnd;  // in a colophon's milestones: the eID that ends them
    std::size_t i = 0;
    while (i < marked.size()) {
        // Catches up with every line begun at or before i, as a skipped tag may span several. It
        // runs before the character is appended, so that onLine sees the plain text as it stands
        // at that point.
        while (nextLine < markedLines.size() && markedLines[nextLine].offset <= i) {
            line = markedLines[nextLine++].line;
            entry.onLine(line);
        }
        char c = marked[i];
        if (c == '<') {
            if (std::optional<Tag> tag = tagAt(std::string_view(marked).substr(i))) {
                i += tag->length;
                if (tag->name.empty()) continue;
                const bool division = lowerCase(tag->name) == "div";
                if (colophonDivs > 0) {
                    // Counts nested divisions so that an inner </div> does not end the colophon:
                    // the count goes 1, 2, 1, 0. An empty <div/> opens nothing and is not counted.
                    if (division && !tag->empty) colophonDivs += tag->closing ? -1 : 1;
                    continue;
                }
                if (colophonEnd) {
                    // Only the milestone whose eID equals the opening sID ends the colophon; other
                    // tags are dropped.
                    if (division && attribute(*tag, "eID") == std::string_view(*colophonEnd)) colophonEnd.reset();
                    continue;
                }
                // Inside a note or heading the content is already being dropped, so no colophon
                // starts there.
                if (division && dropDepth == 0 && !tag->closing && attribute(*tag, "type") == colophonType) {
                    if (!tag->empty) {
                        colophonDivs = 1;
                        sink.colophon(here());
                    } else if (std::optional<std::string_view> id = attribute(*tag, "sID")) {
                        colophonEnd = std::string(*id);
                        sink.colophon(here());
                    }
                    continue;
                }
                TagKind kind = kindOf(tag->name);
                // An empty tag such as <note/> has no content and no closing tag; counting it
                // would drop the rest of the entry.
                if (kind == TagKind::Drop && !tag->closing && !tag->empty) {
                    ++dropDepth;
                } else if ((kind == TagKind::Drop && tag->closing) || kind == TagKind::GbfDropEnd) {
                    // A stray closing tag must not take the depth below zero: from -1 the next
                    // note would only reach 0, and its digits would stay in the text.
                    if (dropDepth > 0) --dropDepth;
                } else if (dropDepth == 0) {
                    if (kind == TagKind::Space) out += ' ';
                    // Names are remembered as spelled, and only outside dropped content, so a tag
                    // first met in a note is still reported when it later appears in the text.
                    if (kind == TagKind::Unknown && reported_.insert(std::string(tag->name)).second)
                        sink.notice(here(), "tag <" + std::string(tag->name) +
                                                "> is none of OSIS, ThML or GBF: dropped, its text kept");
                }
                continue;
            }
        }
        ++i;
        // Dropped content is passed byte by byte, so that tags within it are still seen and can
        // end it.
        if (dropDepth > 0 || colophonDivs > 0 || colophonEnd) continue;
        char32_t character = 0;
        std::size_t length = c == '&' ? entityAt(std::string_view(marked).substr(i - 1), character) : 0;
        if (length > 0) {
            appendUtf8(out, character);
            // The '&' is already passed, hence one less: "&amp;" has length 5 and moves i by 4
            // more.
            i += length - 1;
        } else {
            out += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
        }
    }
}
