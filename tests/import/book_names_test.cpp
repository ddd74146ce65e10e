/*
 * Checks how a book's name, code or number in a source is turned into a position among the 27 New
 * Testament books. findBook answers with a kind and an index: a New Testament book, some other
 * known book, or an unknown name. The numbering passed in decides what a bare number means. The
 * same positions serve the table of file names and bookTitle, so the order of all three has to
 * stay in step.
 */
#include "search/book_names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/code_page.h"
#include "search/book_table.h"

namespace {

TEST(BookNames, EveryFormNamesTheBookItMeans) {
    struct Case {
        const char* name;
        BookNumbering numbering;
        BookMatch::Kind kind;
        std::size_t index;
    };
    constexpr auto p = BookNumbering::Protestant66;
    constexpr auto c = BookNumbering::Catholic73;
    // Protestant numbers 40 to 66 and Catholic numbers 47 to 73 map to indexes 0 to 26, so "40" is
    // Matthew in one and an Other book in the other. Numbers such as 1, 67 and 99 are Other, while
    // 0 and 100 are Unknown. "JUDG" and "Judges" must not be taken for "jude".
    const Case cases[] = {
        {"Matt", p, BookMatch::NewTestament, 0},
        {"MAT", p, BookMatch::NewTestament, 0},
        {"Matthew", p, BookMatch::NewTestament, 0},
        {"Mateusz", p, BookMatch::NewTestament, 0},
        {"I Corinthians", p, BookMatch::NewTestament, 6},
        {"1 Corinthians", p, BookMatch::NewTestament, 6},
        {"1CO", p, BookMatch::NewTestament, 6},
        {"II Thessalonians", p, BookMatch::NewTestament, 13},
        {"III John", p, BookMatch::NewTestament, 24},
        {"3JN", p, BookMatch::NewTestament, 24},
        {"jude", p, BookMatch::NewTestament, 25},
        {"Revelation of John", p, BookMatch::NewTestament, 26},
        {"REV", p, BookMatch::NewTestament, 26},
        {"Obj", p, BookMatch::NewTestament, 26},
        {"40", p, BookMatch::NewTestament, 0},
        {"66", p, BookMatch::NewTestament, 26},
        {"47", c, BookMatch::NewTestament, 0},
        {"73", c, BookMatch::NewTestament, 26},
        {"40", c, BookMatch::Other, 0},
        {"67", p, BookMatch::Other, 0},
        {"99", p, BookMatch::Other, 0},
        {"1", p, BookMatch::Other, 0},
        {"I Esdras", p, BookMatch::Other, 0},
        {"Prayer of Manasses", p, BookMatch::Other, 0},
        {"Laodiceans", p, BookMatch::Other, 0},
        {"Genesis", p, BookMatch::Other, 0},
        {"JUDG", p, BookMatch::Other, 0},
        {"Judges", p, BookMatch::Other, 0},
        {"1Macc", p, BookMatch::Other, 0},
        {"FRT", p, BookMatch::Other, 0},
        {"0", p, BookMatch::Unknown, 0},
        {"100", p, BookMatch::Unknown, 0},
        {"Hezekiah", p, BookMatch::Unknown, 0},
        {"", p, BookMatch::Unknown, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const BookMatch match = findBook(k.name, k.numbering);
        EXPECT_EQ(match.kind, k.kind);
        // The index has a meaning only for a New Testament book; the 0 in the remaining rows is
        // never compared.
        if (k.kind == BookMatch::NewTestament) {
            EXPECT_EQ(match.index, k.index);
        }
    }
}

TEST(BookNames, EveryBookIsFoundByItsFileNameAndItsNumber) {
    const BookTable table = makeBookTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].str());
        EXPECT_EQ(findBook(table[i].view(), BookNumbering::Protestant66).index, i);
        // The offsets are the numbers of the first book, so position 26 gives "66" here and "73"
        // below.
        EXPECT_EQ(findBook(std::to_string(40 + i), BookNumbering::Protestant66).index, i);
        EXPECT_EQ(findBook(std::to_string(47 + i), BookNumbering::Catholic73).index, i);
    }
}

// A title is the first line of a book file: a digit there would be read as
// a verse number, and a character outside code page 852 cannot be written.
TEST(BookNames, TitlesAreCapitalsWithoutDigitsInTheCodePage) {
    for (std::size_t i = 0; i < 27; ++i) {
        const std::string_view title = bookTitle(i);
        SCOPED_TRACE(std::string(title));
        EXPECT_FALSE(title.empty());
        EXPECT_TRUE(utf8ToCp852(title).has_value());
        // The titles are UTF-8, where no byte of a multi-byte character falls in the ASCII range,
        // so this finds plain digits and small letters only.
        EXPECT_TRUE(std::none_of(title.begin(), title.end(), [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z'); }));
    }
    // An ordinal is spelled out as a word, because "1" is barred from a title.
    EXPECT_EQ(bookTitle(22), "PIERWSZY LIST JANA");
}

}  // namespace
