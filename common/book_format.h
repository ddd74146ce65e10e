#pragma once
// The book file's format: every byte that the editions give a meaning to,
// and the widths that the importer lays lines out by. Whatever reads or
// writes a book file takes these from here.
//
// A book file is code page 852 text, each line ended by CR LF: the title,
// then chapters, each opened by a heading (the heading word and a number of
// one or two digits), each verse beginning with its number. The editions
// read it byte by byte: a digit starts a verse number, the heading word
// starts a chapter, a footnote byte stops the verse's copy up to the end of
// its line, and byte 26 ends the text.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bookFormat {

// The heading word as the editions match it: the first seven letters of
// "ROZDZIAŁ". Its eighth letter, and anything else up to the number, is
// passed over.
inline constexpr std::string_view headingWord = "ROZDZIA";
// The heading as the importer writes it, before the number: the whole word,
// its Ł as byte 157 of code page 852, and a space.
inline constexpr std::string_view headingLine = "ROZDZIA\x9D ";
static_assert(headingLine.substr(0, headingWord.size()) == headingWord);

// A chapter number has one or two digits: a third starts a verse number.
inline constexpr std::size_t maxChapterDigits = 2;
inline constexpr std::uint32_t maxChapter = 99;

// A digit is a byte strictly between '/' (47) and ':' (58).
constexpr bool isDigit(std::uint8_t c) { return c > 47 && c < 58; }

// The footnote bytes: each stops a verse's copy in the context file up to
// the end of its line (or the next verse number or heading on it).
inline constexpr std::array<std::uint8_t, 3> footnoteBytes = {'@', '$', '&'};
constexpr bool isFootnoteByte(std::uint8_t c) {
    return std::find(footnoteBytes.begin(), footnoteBytes.end(), c) != footnoteBytes.end();
}

// The end of the text: a file ends with it, and every read past the end of
// a file yields it. One stored earlier ends the text there, except between
// a heading and its number, where it is passed over like any non-digit.
inline constexpr std::uint8_t endOfText = 26;

inline constexpr std::uint8_t carriageReturn = 13;
inline constexpr std::uint8_t lineFeed = 10;
inline constexpr std::string_view lineEnd = "\r\n";

// A line of a verse's copy in the context file holds this many bytes, its
// CR LF included; the bytes past them are dropped.
inline constexpr std::size_t contextLineWidth = 70;
// So the importer lays a verse out in lines of at most this many characters
// before their CR LF: every line's copy is then whole.
inline constexpr std::size_t maxLineLength = contextLineWidth - lineEnd.size();

}  // namespace bookFormat
