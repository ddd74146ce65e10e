#include "common/code_page.h"

#include <algorithm>
#include <array>

namespace {

// The Unicode characters of the bytes 128..255; 0..127 are ASCII. Built in,
// so that a run never loads a character set module for them.
constexpr char16_t upperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// The PC's glyphs for the control codes 0..31 (0 shows as a blank).
constexpr char32_t controlGlyphs[32] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

constexpr char32_t toUnicode(std::uint8_t byte) {
    return byte < 128 ? char32_t{byte} : char32_t{upperHalf[byte - 128]};
}

constexpr std::optional<std::uint8_t> toCp852(char32_t character) {
    if (character < 128) return static_cast<std::uint8_t>(character);
    // Each character stands once in the table; a key or a name is a few of them.
    const auto* found = std::find(std::begin(upperHalf), std::end(upperHalf), character);
    if (found == std::end(upperHalf)) return std::nullopt;
    return static_cast<std::uint8_t>(128 + (found - std::begin(upperHalf)));
}

constexpr bool isLatinLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7);
}

// The small letter of a Latin capital: Latin-1's are 0x20 above it; in
// Latin Extended-A a pair is a capital and the small letter after it,
// an odd capital in 0x139..0x148 and 0x179..0x17E, an even one elsewhere.
constexpr char32_t latinLower(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F && c != 0x138 && c != 0x149 && c != 0x17F) {
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if ((c % 2 == 1) == oddCapitals) return c + 1;
    }
    return c;
}

constexpr Cp852Case makeCase() {
    Cp852Case t;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const char32_t c = toUnicode(byte);
        t.letter[byte] = isLatinLetter(c);
        t.lower[byte] = toCp852(latinLower(c)).value_or(byte);
    }
    return t;
}

}  // namespace

// Built by the compiler: there is nothing to build at start-up, and no
// order in which start-up code may see it unbuilt.
constinit const Cp852Case cp852Case = makeCase();

char32_t cp852ToUnicode(std::uint8_t byte) { return toUnicode(byte); }

std::optional<std::uint8_t> unicodeToCp852(char32_t character) { return toCp852(character); }

std::string cp852Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(cp852Lower(static_cast<std::uint8_t>(c)));
    return lower;
}

bool isBoxOrBlock(std::uint8_t byte) {
    const char32_t c = cp852ToUnicode(byte);
    return c >= 0x2500 && c <= 0x25A0;
}

char32_t cp852Glyph(std::uint8_t byte) {
    if (byte < 32) return controlGlyphs[byte];
    if (byte == 127) return U'\u2302';
    return cp852ToUnicode(byte);
}

// Each range of values takes one byte more than the one before, with six bits in every byte after
// the first. For ł (0x142), 0x142 >> 6 is 5 and the low six bits are 2, giving C5 82. The value is
// not checked for being a valid character.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string cp852ToUtf8(std::string_view cp852) {
    std::string out;
    // A lower bound only: bytes from 128 up grow to two or three bytes each.
    out.reserve(cp852.size());
    for (char b : cp852) appendUtf8(out, cp852ToUnicode(static_cast<std::uint8_t>(b)));
    return out;
}

std::optional<std::string> utf8ToCp852(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // The top bits of the lead byte tell how many bytes follow: C5 gives 1. A continuation
        // byte (80 to BF) in this place, or F8 and above, gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // The second test refuses a sequence cut off by the end of the text, and so keeps the loop
        // below from reading past it.
        if (extra < 0 || i + extra >= utf8.size()) return std::nullopt;
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three bytes
        // to follow. C5 82 starts as 5 and becomes (5 << 6) | 2 = 0x142.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(utf8[i + k]);
            if ((cont & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (cont & 0x3F);
        }
        // An overlong form (such as C1 81 for 'A') is malformed, not a second spelling.
        constexpr char32_t shortest[] = {0, 0x80, 0x800, 0x10000};
        if (c < shortest[extra]) return std::nullopt;
        i += extra + 1;
        auto byte = unicodeToCp852(c);
        // One character without a byte fails the whole text, so no shortened name is returned.
        // Surrogates and values above 10FFFF, which the decoding lets through, end here too, as
        // the table has none.
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}
