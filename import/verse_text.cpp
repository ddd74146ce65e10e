#include "import/verse_text.h"

#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "common/book_format.h"
#include "common/code_page.h"

namespace {

// Only the spaces beyond ASCII; append tests the ASCII ones itself.
bool isSpace(char32_t c) {
    return c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isInvisible(char32_t c) { return c == 0xAD || (c >= 0x200B && c <= 0x200D) || c == 0xFEFF; }

// The plain form of a typographic character code page 852 lacks; empty when none.
std::string_view plainForm(char32_t c) {
    switch (c) {
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x2039: case 0x203A:
            return "'";
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
            return "\"";
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
            return "-";
        case 0x2026:
            return "...";
        default:
            return {};
    }
}

// A character that needs no normalisation: it is in the code page, or one
// of the spaces, marks and typographic characters handled here, none of
// which composes with what stands before it.
bool alreadyNormal(char32_t c) {
    // Lets convert skip NFC for ordinary verses. An 'e' followed by U+0301 fails here on the
    // second character, and NFC then makes it U+00E9, which the code page has.
    return c < 0x300 || unicodeToCp852(c) || isSpace(c) || isInvisible(c) || !plainForm(c).empty();
}

// Decodes all of text into code points, each with the line it stands on
// (text's lines, the text before the first on before); false at the first
// malformed sequence, with its byte offset.
bool decode(std::string_view text, const std::vector<TextLine>& lines, std::uint64_t before, std::u32string& out,
            std::vector<std::uint64_t>& outLines, std::size_t& badAt) {
    out.clear();
    outLines.clear();
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::uint64_t line = before;
    std::size_t next = 0;  // the first of lines not yet reached
    std::size_t i = 0;
    while (i < text.size()) {
        while (next < lines.size() && lines[next].offset <= i) line = lines[next++].line;
        if (bytes[i] < 0x80) {
            out += static_cast<char32_t>(bytes[i++]);
            outLines.push_back(line);
            continue;
        }
        utf8proc_int32_t c = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &c);
        if (n <= 0) {
            badAt = i;
            return false;
        }
        out += static_cast<char32_t>(c);
        outLines.push_back(line);
        i += static_cast<std::size_t>(n);
    }
    return true;
}

// chars in NFC, each with its line. A line's part is normalised alone, so
// that each character keeps its line, unless a character joins it to the
// part before (a combining mark at the start of a line): NFC changes
// nothing across a boundary between graphemes.
// False when utf8proc fails.
bool normalise(std::u32string& chars, std::vector<std::uint64_t>& lines) {
    std::u32string composed;
    std::vector<std::uint64_t> composedLines;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= chars.size(); ++i) {
        if (i < chars.size() && (lines[i] == lines[start] || !utf8proc_grapheme_break(chars[i - 1], chars[i])))
            continue;
        std::string part;
        for (std::size_t k = start; k < i; ++k) appendUtf8(part, chars[k]);
        utf8proc_uint8_t* mapped = nullptr;
        const utf8proc_ssize_t length =
            utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(part.data()), static_cast<utf8proc_ssize_t>(part.size()),
                         &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
        std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> nfc(mapped, &std::free);
        if (length < 0) return false;
        for (utf8proc_ssize_t at = 0, n = 0; at < length; at += n) {
            utf8proc_int32_t c = 0;
            n = utf8proc_iterate(nfc.get() + at, length - at, &c);
            if (n <= 0) return false;
            composed += static_cast<char32_t>(c);
            composedLines.push_back(lines[start]);
        }
        start = i;
    }
    chars = std::move(composed);
    lines = std::move(composedLines);
    return true;
}

[[noreturn]] void refuse(const SourcePlace& place, std::string message) { throw ImportRefused{place, std::move(message)}; }

}  // namespace

std::string codePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

std::string characterName(char32_t c) {
    std::string name = codePointName(c) + " (";
    appendUtf8(name, c);
    return name + ")";
}

SourcePlace VerseText::at(std::uint64_t line) const {
    SourcePlace place = *place_;
    place.line = line;
    return place;
}

std::string VerseText::convert(std::string_view utf8, const std::vector<TextLine>& lines, const SourcePlace& place) {
    place_ = &place;
    outLines_.clear();
    std::u32string chars;
    std::vector<std::uint64_t> charLines;
    std::size_t badAt = 0;
    if (!decode(utf8, lines, place.line, chars, charLines, badAt))
        refuse(at(lineAt(lines, badAt, place.line)),
               "the text is not UTF-8 (a malformed byte sequence at byte " + std::to_string(badAt + 1) +
                   " of the verse); convert it with iconv -f CP1250 -t UTF-8 or the character set it is in");
    bool normal = true;
    for (char32_t c : chars) normal = normal && alreadyNormal(c);
    if (!normal && !normalise(chars, charLines)) refuse(place, "the text cannot be normalised");
    std::string out;
    out.reserve(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) append(chars[i], charLines[i], out);
    if (!out.empty() && out.back() == ' ') out.pop_back();
    if (std::size_t word = out.find(bookFormat::headingWord); word != std::string::npos)
        refuse(at(lineAt(outLines_, word, place.line)),
               "the letters " + std::string(bookFormat::headingWord) + " in a verse would start a chapter in the book file");
    return out;
}

void VerseText::append(char32_t c, std::uint64_t line, std::string& out) {
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || isSpace(c);
    if (space) {
        if (!out.empty() && out.back() != ' ') out += ' ';
        return;
    }
    if (isInvisible(c)) return;
    if (outLines_.empty() || outLines_.back().line != line) outLines_.push_back({out.size(), line});
    if (c < 0x20 || c == 0x7F)
        refuse(at(line), "the control character " + codePointName(c) + " cannot stand in a book file");
    if (c < 0x80 && bookFormat::isDigit(static_cast<std::uint8_t>(c)))
        refuse(at(line), std::string("the digit ") + static_cast<char>(c) +
                             " in a verse would start a verse number in the book file (a note, a reference or a "
                             "Strong's number left in the text?)");
    if (c < 0x80 && bookFormat::isFootnoteByte(static_cast<std::uint8_t>(c)))
        refuse(at(line), std::string("'") + static_cast<char>(c) + "' in a verse would cut the verse's copy short");
    if (const std::optional<std::uint8_t> byte = unicodeToCp852(c)) {
        // A box or block is in the code page, but in no verse: --check
        // would fault the book file that held it.
        if (isBoxOrBlock(*byte))
            refuse(at(line), characterName(c) + " is a box-drawing or block character, which no verse holds: "
                                                 "replace it in the source");
        out += static_cast<char>(*byte);
        return;
    }
    if (std::string_view plain = plainForm(c); !plain.empty()) {
        replace(c, plain, line, out);
        return;
    }
    refuse(at(line), characterName(c) + " is not in code page 852, which the book files are in: replace it in the source");
}

void VerseText::replace(char32_t c, std::string_view to, std::uint64_t line, std::string& out) {
    if (strict_)
        refuse(at(line), characterName(c) + " is not in code page 852 (--strict: it is not replaced by " +
                             std::string(to) + ")");
    out += to;
    for (Replacement& r : replacements_) {
        if (r.from == c) {
            ++r.count;
            return;
        }
    }
    replacements_.push_back({c, to, 1, at(line)});
}
