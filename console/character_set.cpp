#include "console/character_set.h"

#include <iconv.h>

#include <cctype>

#include "common/code_page.h"
#include "console/terminal_render.h"

namespace {

std::string folded(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The one Unicode character that a UTF-8 string holds, if it holds exactly one.
std::optional<char32_t> singleCharacter(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    auto lead = static_cast<unsigned char>(utf8[0]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (utf8.size() != length) return std::nullopt;
    if (length == 1) return lead;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    return c;
}

}  // namespace

std::string terminalCharacterSet(std::string_view codeset) {
    const std::string name = folded(codeset);
    static constexpr std::string_view asciiNames[] = {"", "ansix3.41968", "ascii", "usascii", "iso646us"};
    for (std::string_view ascii : asciiNames)
        if (name == ascii) return "UTF-8";
    return std::string(codeset);
}

KeyDecoder::HighByteTable makeKeyTable(std::string_view codeset) {
    KeyDecoder::HighByteTable table{};
    iconv_t cd = iconv_open("UTF-8", std::string(codeset).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    for (int b = 0x80; b <= 0xFF; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(b);
        char out[8];
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // A byte that is no whole character (the lead byte of a multi-byte
        // set) fails here and types nothing.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) continue;
        auto c = singleCharacter(std::string_view(out, static_cast<std::size_t>(outPtr - out)));
        if (!c) continue;
        if (auto code = unicodeToCp852(*c)) table[b - 0x80] = *code;
    }
    iconv_close(cd);
    return table;
}

KeyDecoder makeKeyDecoder(std::string_view codeset) {
    if (isUtf8Codeset(codeset)) return KeyDecoder();
    return KeyDecoder(makeKeyTable(codeset));
}
