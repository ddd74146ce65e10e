/*
 * Checks the conversions between code page 852 bytes, Unicode code points and UTF-8, first against
 * a table of Polish letters and last against the system's iconv as an independent source. Between
 * them come the round trip of all 256 bytes, the refusal of text with no valid code page form, and
 * the glyphs that stand in for control characters.
 */
#include "common/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

struct Letter {
    std::uint8_t cp852;
    char32_t unicode;
    const char* utf8;
};

// The Polish letters, capital then small, as the texts and names hold them.
constexpr Letter polishLetters[] = {
    {164, U'\u0104', "\u0104"}, {165, U'\u0105', "\u0105"},  // Ą ą
    {143, U'\u0106', "\u0106"}, {134, U'\u0107', "\u0107"},  // Ć ć
    {168, U'\u0118', "\u0118"}, {169, U'\u0119', "\u0119"},  // Ę ę
    {157, U'\u0141', "\u0141"}, {136, U'\u0142', "\u0142"},  // Ł ł
    {227, U'\u0143', "\u0143"}, {228, U'\u0144', "\u0144"},  // Ń ń
    {224, U'\u00D3', "\u00D3"}, {162, U'\u00F3', "\u00F3"},  // Ó ó
    {151, U'\u015A', "\u015A"}, {152, U'\u015B', "\u015B"},  // Ś ś
    {141, U'\u0179', "\u0179"}, {171, U'\u017A', "\u017A"},  // Ź ź
    {189, U'\u017B', "\u017B"}, {190, U'\u017C', "\u017C"},  // Ż ż
};

TEST(CodePage, PolishLettersBothWays) {
    for (const Letter& l : polishLetters) {
        SCOPED_TRACE(l.utf8);
        std::string byte(1, static_cast<char>(l.cp852));
        EXPECT_EQ(cp852ToUnicode(l.cp852), l.unicode);
        EXPECT_EQ(unicodeToCp852(l.unicode), l.cp852);
        EXPECT_EQ(cp852ToUtf8(byte), l.utf8);
        EXPECT_EQ(utf8ToCp852(l.utf8), byte);
    }
    // These are 190, 162 and 136 from the table above; the ASCII rest must pass through unchanged.
    EXPECT_EQ(cp852ToUtf8("\xBE\xA2\x88w.dat"), "\u017C\u00F3\u0142w.dat");
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Byte 0 is included, so the conversions must go by the string's length and not stop at a
    // zero.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp852(cp852ToUtf8(all)), all);
}

// One bad character refuses the whole string, even after a good one as in "a\x80". An overlong
// form is refused although its bits spell a character the page has: C1 81 gives 1 * 64 + 1 = 65,
// the letter A.
TEST(CodePage, RefusesMalformedUtf8AndForeignCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
    } cases[] = {
        {"lone continuation byte", "a\x80"},
        {"truncated sequence", "a\xC5"},
        {"truncated three-byte sequence", "\xE2\x82"},
        {"bad continuation", "\xC5" "A"},
        {"overlong form of A", "\xC1\x81"},
        {"overlong form of slash", "\xE0\x80\xAF"},
        {"byte never in UTF-8", "\xFF"},
        {"euro sign, not in the code page", "\u20AC"},
        {"CJK character", "\u65E5.txt"},
        {"character beyond the BMP", "\U0001F600"},
        // Read as a three-byte sequence, these would spell U+2500, which the code page has.
        {"truncated four-byte sequence", "\xF2\x94\x80"},
        {"four-byte sequence before a letter", "\xF2\x94\x80\x80" "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToCp852(c.utf8), std::nullopt);
    }
    EXPECT_EQ(unicodeToCp852(U'\u20AC'), std::nullopt);
}

TEST(CodePage, GlyphsNeverAreControlCharacters) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        char32_t g = cp852Glyph(static_cast<std::uint8_t>(b));
        EXPECT_FALSE(g < 32 || (g >= 127 && g < 160));
        // Only 127 and the bytes below 32 may have a glyph that differs from their plain
        // conversion.
        if (b >= 32 && b != 127) {
            EXPECT_EQ(g, cp852ToUnicode(static_cast<std::uint8_t>(b)));
        }
    }
    EXPECT_EQ(cp852Glyph(1), U'\u263A');
}

// The built-in table is the system's CP852, byte for byte, both ways.
TEST(CodePage, AgreesWithIconvOnEveryByte) {
    // Naming the byte order keeps iconv from writing a byte order mark first, so one character
    // fills the 4 bytes of out exactly.
    iconv_t cd = iconv_open("UTF-32LE", "CP852");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP852";
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // Puts the descriptor back in its initial state, so no byte's result depends on the one
        // before.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
        // Low byte first: for byte 136, out holds 42 01 00 00 in hex, which gives U+0142.
        const auto expected = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
        EXPECT_EQ(cp852ToUnicode(static_cast<std::uint8_t>(b)), expected);
        EXPECT_EQ(unicodeToCp852(expected), static_cast<std::uint8_t>(b));
    }
    iconv_close(cd);
    EXPECT_EQ(unicodeToCp852(U'\u20AC'), std::nullopt);  // the euro sign is not in the code page
}

}  // namespace
