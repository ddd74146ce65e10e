#pragma once
// Code page 852, the single-byte character set of the texts and names.
// The table is built in: it agrees with iconv's CP852, which a test checks.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Unicode character of a code page 852 byte (0..127 as ASCII).
char32_t cp852ToUnicode(std::uint8_t byte);

// The code page 852 byte of a Unicode character, if the code page has one.
std::optional<std::uint8_t> unicodeToCp852(char32_t character);

// What a screen cell holding this byte shows: as cp852ToUnicode, except that
// the control codes 0..31 and 127 show as the PC's glyphs for them, so no
// byte of text can reach a terminal as a control character.
char32_t cp852Glyph(std::uint8_t byte);

// Whole texts, for file names: code page 852 bytes to UTF-8 and back.
// The way back fails when a character has no code page 852 byte or the
// UTF-8 is malformed.
std::string cp852ToUtf8(std::string_view cp852);
std::optional<std::string> utf8ToCp852(std::string_view utf8);

// Which bytes are letters and what their small letters are, as two tables
// built in, so that a loop over every byte of a text looks each up at once.
struct Cp852Case {
    std::array<bool, 256> letter{};
    std::array<std::uint8_t, 256> lower{};
};
extern const Cp852Case cp852Case;

// The box-drawing and block characters of the code page (│ ┼ ▀ ■ and the
// like): no text of a verse holds them, so in a book each is a byte of
// another character set, or noise.
bool isBoxOrBlock(std::uint8_t byte);

// Letters of the code page: the Latin ones of ASCII and of the upper half
// (Polish, German, Czech, ...), as words are made of them.
inline bool isCp852Letter(std::uint8_t byte) { return cp852Case.letter[byte]; }
// The small letter of a capital letter of the code page (Ą is ą, A is a);
// any other byte as it is.
inline std::uint8_t cp852Lower(std::uint8_t byte) { return cp852Case.lower[byte]; }
std::string cp852Lower(std::string_view text);

// Appends the UTF-8 form of a character.
void appendUtf8(std::string& out, char32_t character);
