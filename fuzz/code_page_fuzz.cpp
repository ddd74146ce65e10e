// Code page 852 out to a terminal's character set and back again is the
// identity on every character the set can show:
// - a text to UTF-8 and back (file names) is the text, and any UTF-8 that
//   converts to code page 852 comes back as the same UTF-8;
// - each byte of a text, drawn through the glyph table of the set, reads back
//   (the set's bytes to Unicode, Unicode to code page 852) as the same byte,
//   unless the set cannot show it ('?'); the control codes show as the PC's
//   glyphs, which read back as those glyphs;
// - the character drawn, typed back, is the same key: the key decoder for
//   the set gives the byte that was drawn.
// The glyph table and the key decoder are made as the terminal makes them,
// from the set the locale names.
//
// Input: the last byte chooses the character set; the rest is the text.

#include <fuzzer/FuzzedDataProvider.h>
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/code_page.h"
#include "console/character_set.h"
#include "console/key_decoder.h"
#include "console/terminal_render.h"
#include "fuzz/fuzz_check.h"

namespace {

// Sets a Polish user's terminal may run in, and some that lack most letters.
constexpr const char* codesets[] = {"UTF-8",      "ISO-8859-2", "CP1250", "CP852",
                                    "ISO-8859-1", "KOI8-R",     "ANSI_X3.4-1968"};

// How a terminal in a locale of that set draws and reads.
struct TerminalSet {
    explicit TerminalSet(const char* codeset)
        : name(terminalCharacterSet(codeset)), glyphs(makeGlyphTable(name)), keys(makeKeyDecoder(name)) {}

    std::string name;  // the set in force
    GlyphTable glyphs;
    KeyDecoder keys;   // untouched: each check types on a copy
};

const TerminalSet& terminalSet(const char* codeset) {
    static std::map<std::string, TerminalSet> sets;
    auto it = sets.find(codeset);
    if (it == sets.end()) it = sets.emplace(codeset, TerminalSet(codeset)).first;
    return it->second;
}

// The one Unicode character the bytes stand for in the set, if they are one.
std::optional<char32_t> readBack(const std::string& codeset, const std::string& bytes) {
    // Opened once per set, closed at exit.
    struct Converters {
        std::map<std::string, iconv_t> open;
        ~Converters() {
            for (auto& [name, cd] : open)
                if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        }
    };
    static Converters converters;
    auto it = converters.open.find(codeset);
    if (it == converters.open.end()) it = converters.open.emplace(codeset, iconv_open("UTF-32LE", codeset.c_str())).first;
    iconv_t cd = it->second;
    FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in = bytes;
    unsigned char out[8] = {};
    char* inPtr = in.data();
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = in.size();
    std::size_t outLeft = sizeof out;
    const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    if (!converted || inLeft != 0 || outLeft != sizeof out - 4) return std::nullopt;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

bool isControl(std::uint8_t b) { return b < 32 || b == 127; }

void checkFileNames(const std::string& text) {
    FUZZ_CHECK(utf8ToCp852(cp852ToUtf8(text)) == text);
    if (auto cp852 = utf8ToCp852(text)) FUZZ_CHECK(cp852ToUtf8(*cp852) == text);
}

void checkTerminal(const char* codeset, const std::string& text) {
    const TerminalSet& set = terminalSet(codeset);
    const GlyphTable& glyphs = set.glyphs;
    const bool utf8 = isUtf8Codeset(set.name);
    for (char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        const std::string& shown = glyphs[b];
        FUZZ_CHECK(!shown.empty());
        if (shown == "?" && b != '?') {
            FUZZ_CHECK(!utf8);  // UTF-8 shows every character
            continue;
        }
        const std::optional<char32_t> back = readBack(set.name, shown);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(*back == cp852Glyph(b));
        if (!isControl(b)) FUZZ_CHECK(unicodeToCp852(*back) == b);
        if (!isControl(b)) {
            KeyDecoder typed = set.keys;
            typed.push(shown);
            FUZZ_CHECK(!typed.pending());
            FUZZ_CHECK(typed.pull() == b);
            FUZZ_CHECK(!typed.pull().has_value());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    const char* codeset = fdp.PickValueInArray(codesets);
    const std::string text = fdp.ConsumeRemainingBytesAsString();
    checkFileNames(text);
    checkTerminal(codeset, text);
    return 0;
}
