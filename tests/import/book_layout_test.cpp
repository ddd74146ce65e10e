/*
 * Builds small books with BookLayout and compares the bytes that finish() returns. Calls go in
 * file order: the title at construction, then chapter(), then its verses, and finish() last. The
 * tests fix the exact frame of the file, the wrapping of long verses, and the refusal of a word
 * that no line can hold.
 */
#include "import/book_layout.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    // What follows the last line break is kept as a line of its own; for a finished book that is
    // the end mark.
    lines.push_back(bytes.substr(at));
    return lines;
}

TEST(BookLayout, ABookFileAsTheEditionsReadIt) {
    BookLayout book("LIST JUDY");
    book.chapter(1);
    EXPECT_TRUE(book.verse(1, "Juda, sluga Jezusa."));
    EXPECT_TRUE(book.verse(2, ""));
    book.chapter(2);
    EXPECT_TRUE(book.verse(1, "Amen."));
    EXPECT_EQ(book.finish(),
              "LIST JUDY\r\n"
              "\r\n"
              "ROZDZIA\x9d 1\r\n"
              "1 Juda, sluga Jezusa.\r\n"
              "2\r\n"
              "\r\n"
              "ROZDZIA\x9d 2\r\n"
              "1 Amen.\r\n"
              "\x1a");
}

// Every line holds at most 68 characters, breaks fall between words, and
// the words come back in order.
TEST(BookLayout, VersesWrapBetweenWordsAtSixtyEightCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t lines;
    };
    const std::string w9 = "abcdefghi";
    const std::string exact(66, 'x');  // after "1 ": 68 characters
    // The verse number and its space count towards the 68. With nine-letter words the first line
    // holds six, 2 + 59 = 61 characters, since a seventh would make 71. Later lines hold six as
    // well, because seven need 69, so 30 words fill 5 lines.
    const Case cases[] = {
        {"a line that just fits", exact, 1},
        {"one character more", exact + "y", 2},
        {"a word of 68 alone on a line", std::string(68, 'z'), 2},
        {"many words", [&] { std::string t; for (int i = 0; i < 30; ++i) t += (i ? " " : "") + w9; return t; }(), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookLayout book("T");
        book.chapter(1);
        ASSERT_TRUE(book.verse(1, c.text));
        std::vector<std::string> lines = linesOf(book.finish());
        // Title, empty line, heading, the verse lines, the end mark.
        ASSERT_EQ(lines.size(), 3 + c.lines + 1);
        std::string joined;
        for (std::size_t i = 3; i < 3 + c.lines; ++i) {
            EXPECT_LE(lines[i].size(), BookLayout::maxLineLength) << lines[i];
            EXPECT_FALSE(lines[i].empty() || lines[i].front() == ' ' || lines[i].back() == ' ') << lines[i];
            joined += (joined.empty() ? "" : " ") + lines[i];
        }
        EXPECT_EQ(joined, "1 " + c.text);
    }
}

TEST(BookLayout, AWordLongerThanALineIsRefusedAndNothingWritten) {
    BookLayout book("T");
    book.chapter(1);
    // The leading "a" would fit by itself, but a refused verse must leave nothing behind. The next
    // call then writes verse 1 as if this one had never been made.
    EXPECT_FALSE(book.verse(1, "a " + std::string(69, 'x')));
    EXPECT_TRUE(book.verse(1, "a"));
    EXPECT_EQ(book.finish(), "T\r\n\r\nROZDZIA\x9d 1\r\n1 a\r\n\x1a");
}

}  // namespace
