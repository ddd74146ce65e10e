/*
 * Chooses how typed bytes become code page 852 keys. UTF-8 gets the plain decoder; for another set
 * iconv turns each high byte into UTF-8, and utf8ToCp852 decides whether the code page has it.
 * makeKeyDecoder does not call terminalCharacterSet itself, so a name that means plain ASCII has
 * to be replaced beforehand.
 */
#include "console/character_set.h"

#include <iconv.h>

#include "common/code_page.h"
#include "console/terminal_render.h"

std::string terminalCharacterSet(std::string_view codeset) {
    const std::string name = foldedCodeset(codeset);
    static constexpr std::string_view asciiNames[] = {"", "ansix3.41968", "ascii", "usascii", "iso646us"};
    for (std::string_view ascii : asciiNames)
        if (name == ascii) return "UTF-8";
    // Returned as it was given, not folded, so that iconv_open gets the system's own spelling.
    return std::string(codeset);
}

KeyDecoder::HighByteTable makeKeyTable(std::string_view codeset) {
    KeyDecoder::HighByteTable table{};
    iconv_t cd = iconv_open("UTF-8", std::string(codeset).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    for (int b = 0x80; b <= 0xFF; ++b) {
        // Resets the conversion state, so that a byte that failed leaves nothing behind for the
        // next.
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
        // One character that code page 852 has: one byte of it.
        auto code = utf8ToCp852(std::string_view(out, static_cast<std::size_t>(outPtr - out)));
        if (code && code->size() == 1) table[b - 0x80] = static_cast<std::uint8_t>((*code)[0]);
    }
    iconv_close(cd);
    return table;
}

KeyDecoder makeKeyDecoder(std::string_view codeset) {
    if (isUtf8Codeset(codeset)) return KeyDecoder();
    return KeyDecoder(makeKeyTable(codeset));
}
