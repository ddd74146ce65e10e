#pragma once
// The bytes of one book file as the editions read it, in code page 852 with
// CR LF after every line: the title, an empty line, "ROZDZIAŁ 1", the
// verses of the chapter each beginning a line with its number, an empty line
// before each further "ROZDZIAŁ n", byte 26 after the last line. A verse is
// wrapped between words so that no line holds more than maxLineLength
// characters before its CR LF.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/book_format.h"

class BookLayout {
public:
    static constexpr std::size_t maxLineLength = bookFormat::maxLineLength;

    // title: code page 852, no digit in it.
    explicit BookLayout(std::string_view title);

    // Chapters come in order from 1; a verse belongs to the last chapter begun.
    void chapter(std::uint32_t number);
    // text: code page 852 words parted by single spaces (empty: the number
    // alone). False, with nothing written, when a word cannot fit a line.
    bool verse(std::uint32_t number, std::string_view text);

    // The whole file; the layout is done with then.
    std::string finish();

private:
    std::string bytes_;
};
