#include "console/character_set.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace {

TEST(CharacterSetTest, AsciiOnlyLocalesMeanUtf8) {
    struct Case {
        const char* codeset;
        const char* used;
    };
    const Case cases[] = {
        {"ANSI_X3.4-1968", "UTF-8"}, {"ASCII", "UTF-8"}, {"US-ASCII", "UTF-8"}, {"", "UTF-8"},
        {"UTF-8", "UTF-8"},          {"ISO-8859-2", "ISO-8859-2"}, {"CP852", "CP852"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeset);
        EXPECT_EQ(terminalCharacterSet(c.codeset), c.used);
    }
}

// The table of a single-byte set sends its Polish letters to their code page
// 852 bytes; a byte code page 852 cannot hold types nothing.
TEST(CharacterSetTest, KeyTableOfASingleByteSet) {
    struct Case {
        const char* codeset;
        unsigned char byte;
        std::uint8_t cp852;
    };
    const Case cases[] = {
        {"ISO-8859-2", 0xB3, 136},  // l with stroke
        {"ISO-8859-2", 0xA3, 157},  // L with stroke
        {"ISO-8859-2", 0xF3, 162},  // o acute
        {"ISO-8859-2", 0xBF, 190},  // z with dot
        {"ISO-8859-2", 0xB6, 152},  // s acute
        {"ISO-8859-2", 0xE6, 134},  // c acute
        {"CP852", 0x88, 0x88},
        {"CP852", 0xBE, 0xBE},
        {"CP1250", 0x9C, 152},      // s acute in the Windows set
        {"ISO-8859-1", 0xAE, 0},    // registered sign: not in code page 852
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeset) + " byte " + std::to_string(c.byte));
        EXPECT_EQ(makeKeyTable(c.codeset)[c.byte - 0x80], c.cp852);
    }
}

// UTF-8 is read as UTF-8; another set's byte is one character, the same
// byte pair that UTF-8 reads as one letter is two here.
TEST(CharacterSetTest, DecoderFollowsTheSet) {
    KeyDecoder utf8 = makeKeyDecoder("UTF-8");
    utf8.push("\xc5\x82");
    EXPECT_EQ(utf8.pull(), std::optional<std::uint8_t>(136));
    EXPECT_EQ(utf8.pull(), std::nullopt);

    KeyDecoder latin2 = makeKeyDecoder("ISO-8859-2");
    latin2.push("\xb3\xf3");
    EXPECT_EQ(latin2.pull(), std::optional<std::uint8_t>(136));
    EXPECT_EQ(latin2.pull(), std::optional<std::uint8_t>(162));
    EXPECT_EQ(latin2.pull(), std::nullopt);
}

}  // namespace
