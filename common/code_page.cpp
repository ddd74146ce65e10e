#include "common/code_page.h"

#include <iconv.h>

#include <array>
#include <map>
#include <stdexcept>

namespace {

struct Tables {
    std::array<char32_t, 256> toUnicode{};
    std::map<char32_t, std::uint8_t> fromUnicode;
};

Tables buildTables() {
    Tables t;
    iconv_t cd = iconv_open("UTF-32LE", "CP852");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP852");
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char32_t u = U'?';
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0)
            u = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
        t.toUnicode[b] = u;
        t.fromUnicode.emplace(u, static_cast<std::uint8_t>(b));
    }
    iconv_close(cd);
    return t;
}

const Tables& tables() {
    static const Tables t = buildTables();
    return t;
}

// The PC's glyphs for the control codes 0..31 (0 shows as a blank).
constexpr char32_t controlGlyphs[32] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

}  // namespace

char32_t cp852ToUnicode(std::uint8_t byte) { return tables().toUnicode[byte]; }

std::optional<std::uint8_t> unicodeToCp852(char32_t character) {
    const auto& map = tables().fromUnicode;
    auto it = map.find(character);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

char32_t cp852Glyph(std::uint8_t byte) {
    if (byte < 32) return controlGlyphs[byte];
    if (byte == 127) return U'\u2302';
    return cp852ToUnicode(byte);
}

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
    out.reserve(cp852.size());
    for (char b : cp852) appendUtf8(out, cp852ToUnicode(static_cast<std::uint8_t>(b)));
    return out;
}

std::optional<std::string> utf8ToCp852(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + extra >= utf8.size()) return std::nullopt;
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
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}
