/*
 * Builds the file in one growing string, so the order of the calls is the order of the text: the
 * title from the constructor, then each chapter followed by its verses. finish() moves the string
 * out, so nothing may be added after it.
 */
#include "import/book_layout.h"

using bookFormat::lineEnd;

BookLayout::BookLayout(std::string_view title) {
    bytes_ += title;
    bytes_ += lineEnd;
}

void BookLayout::chapter(std::uint32_t number) {
    // The empty line under the title, and before each further heading.
    bytes_ += lineEnd;
    bytes_ += bookFormat::headingLine;
    bytes_ += std::to_string(number);
    bytes_ += lineEnd;
}

bool BookLayout::verse(std::uint32_t number, std::string_view text) {
    // Wrapped in a local string first, so that a word too long for a line leaves bytes_ untouched.
    std::string lines = std::to_string(number);
    std::size_t lineLength = lines.size();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t word = end - at;
        if (word > maxLineLength) return false;
        // The 1 is the space before the word; a line of exactly maxLineLength still fits.
        if (lineLength + 1 + word <= maxLineLength) {
            lines += ' ';
            ++lineLength;
        } else {
            lines += lineEnd;
            lineLength = 0;
        }
        lines.append(text.substr(at, word));
        lineLength += word;
        at = end + 1;
    }
    bytes_ += lines;
    bytes_ += lineEnd;
    return true;
}

std::string BookLayout::finish() {
    bytes_ += static_cast<char>(bookFormat::endOfText);
    return std::move(bytes_);
}
