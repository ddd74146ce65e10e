#include "import/verse_text.h"

#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "common/book_format.h"
#include "common/code_page.h"

namespace {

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
    return c < 0x300 || unicodeToCp852(c) || isSpace(c) || isInvisible(c) || !plainForm(c).empty();
}

// Decodes all of text into code points; false at the first malformed
// sequence, with its byte offset.
bool decode(std::string_view text, std::u32string& out, std::size_t& badAt) {
    out.clear();
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        if (bytes[i] < 0x80) {
            out += static_cast<char32_t>(bytes[i++]);
            continue;
        }
        utf8proc_int32_t c = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &c);
        if (n <= 0) {
            badAt = i;
            return false;
        }
        out += static_cast<char32_t>(c);
        i += static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void refuse(const SourcePlace& place, std::string message) { throw ImportRefused{place, std::move(message)}; }

}  // namespace

std::string codePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

std::string VerseText::convert(std::string_view utf8, const SourcePlace& place) {
    std::u32string chars;
    std::size_t badAt = 0;
    if (!decode(utf8, chars, badAt))
        refuse(place, "the text is not UTF-8 (a malformed byte sequence at byte " + std::to_string(badAt + 1) +
                          " of the verse); convert it with iconv -f CP1250 -t UTF-8 or the character set it is in");
    bool normal = true;
    for (char32_t c : chars) normal = normal && alreadyNormal(c);
    if (!normal) {
        std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> composed(
            utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(std::string(utf8).c_str())), &std::free);
        if (!composed) refuse(place, "the text cannot be normalised");
        (void)decode(reinterpret_cast<const char*>(composed.get()), chars, badAt);
    }
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) append(c, place, out);
    if (!out.empty() && out.back() == ' ') out.pop_back();
    if (out.find(bookFormat::headingWord) != std::string::npos)
        refuse(place, "the letters " + std::string(bookFormat::headingWord) +
                          " in a verse would start a chapter in the book file");
    return out;
}

void VerseText::append(char32_t c, const SourcePlace& place, std::string& out) {
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || isSpace(c);
    if (space) {
        if (!out.empty() && out.back() != ' ') out += ' ';
        return;
    }
    if (isInvisible(c)) return;
    if (c < 0x20 || c == 0x7F)
        refuse(place, "the control character " + codePointName(c) + " cannot stand in a book file");
    if (c < 0x80 && bookFormat::isDigit(static_cast<std::uint8_t>(c)))
        refuse(place, std::string("the digit ") + static_cast<char>(c) +
                          " in a verse would start a verse number in the book file (a note, a reference or a "
                          "Strong's number left in the text?)");
    if (c < 0x80 && bookFormat::isFootnoteByte(static_cast<std::uint8_t>(c)))
        refuse(place, std::string("'") + static_cast<char>(c) + "' in a verse would cut the verse's copy short");
    if (const std::optional<std::uint8_t> byte = unicodeToCp852(c)) {
        out += static_cast<char>(*byte);
        return;
    }
    if (std::string_view plain = plainForm(c); !plain.empty()) {
        replace(c, plain, place, out);
        return;
    }
    std::string shown;
    appendUtf8(shown, c);
    refuse(place, codePointName(c) + " (" + shown + ") is not in code page 852, which the book files are in: "
                                                     "replace it in the source");
}

void VerseText::replace(char32_t c, std::string_view to, const SourcePlace& place, std::string& out) {
    if (strict_) {
        std::string shown;
        appendUtf8(shown, c);
        refuse(place, codePointName(c) + " (" + shown + ") is not in code page 852 (--strict: it is not replaced by " +
                          std::string(to) + ")");
    }
    out += to;
    for (Replacement& r : replacements_) {
        if (r.from == c) {
            ++r.count;
            return;
        }
    }
    replacements_.push_back({c, to, 1, place});
}
