/*
 * Checks how a book name or number from a source is matched to a book, and which title each New
 * Testament book gets. Hand-written cases fix the expected answers, while loops over the book
 * tables confirm that each name and number leads back to its own row. A match carries a kind and a
 * name for reports, and for New Testament books also an index, which is the position in the book
 * table and the key to the title.
 */
#include "search/book_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/code_page.h"
#include "search/book_rows.h"
#include "search/book_table.h"

namespace {

TEST(BookNames, EveryFormNamesTheBookItMeans) {
    // The index counts only for New Testament rows; the others carry 0 as a filler.
    struct Case {
        const char* name;
        BookNumbering numbering;
        BookMatch::Kind kind;
        std::size_t index;
        const char* shown;  // the name a report gives it
    };
    constexpr auto p = BookNumbering::Protestant66;
    constexpr auto c = BookNumbering::Catholic73;
    // The numbering decides what a number means: 40 is Mateusz in the first and Mic in the second,
    // where Mateusz is 47. In the 66-book numbering, 67 and 99 are still other books, though
    // without a name to show, while 0 and 100 are unknown. Letter case does not matter, and Roman
    // and Arabic ordinals lead to the same book.
    const Case cases[] = {
        {"Matt", p, BookMatch::NewTestament, 0, "Mateusz"},
        {"MAT", p, BookMatch::NewTestament, 0, "Mateusz"},
        {"Matthew", p, BookMatch::NewTestament, 0, "Mateusz"},
        {"Mateusz", p, BookMatch::NewTestament, 0, "Mateusz"},
        {"I Corinthians", p, BookMatch::NewTestament, 6, "1Kor"},
        {"1 Corinthians", p, BookMatch::NewTestament, 6, "1Kor"},
        {"1CO", p, BookMatch::NewTestament, 6, "1Kor"},
        {"II Thessalonians", p, BookMatch::NewTestament, 13, "2Tes"},
        {"III John", p, BookMatch::NewTestament, 24, "3Jana"},
        {"3JN", p, BookMatch::NewTestament, 24, "3Jana"},
        {"jude", p, BookMatch::NewTestament, 25, "Judy"},
        {"Revelation of John", p, BookMatch::NewTestament, 26, "Obj"},
        {"REV", p, BookMatch::NewTestament, 26, "Obj"},
        {"Obj", p, BookMatch::NewTestament, 26, "Obj"},
        {"40", p, BookMatch::NewTestament, 0, "Mateusz"},
        {"66", p, BookMatch::NewTestament, 26, "Obj"},
        {"47", c, BookMatch::NewTestament, 0, "Mateusz"},
        {"73", c, BookMatch::NewTestament, 26, "Obj"},
        {"40", c, BookMatch::Other, 0, "Mic"},
        {"67", p, BookMatch::Other, 0, ""},
        {"99", p, BookMatch::Other, 0, ""},
        {"1", p, BookMatch::Other, 0, "Gen"},
        {"I Esdras", p, BookMatch::Other, 0, "1Esd"},
        {"Prayer of Manasses", p, BookMatch::Other, 0, "PrMan"},
        {"Laodiceans", p, BookMatch::Other, 0, "EpLao"},
        {"Genesis", p, BookMatch::Other, 0, "Gen"},
        {"JUDG", p, BookMatch::Other, 0, "Judg"},
        {"Judges", p, BookMatch::Other, 0, "Judg"},
        {"1Macc", p, BookMatch::Other, 0, "1Macc"},
        {"FRT", p, BookMatch::Other, 0, "FRT"},
        {"0", p, BookMatch::Unknown, 0, ""},
        {"100", p, BookMatch::Unknown, 0, ""},
        {"Hezekiah", p, BookMatch::Unknown, 0, ""},
        {"", p, BookMatch::Unknown, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const BookMatch match = findBook(k.name, k.numbering);
        EXPECT_EQ(match.kind, k.kind);
        EXPECT_EQ(match.name, k.shown);
        // For the other kinds the index is not compared, as they have no place in the table of 27.
        if (k.kind == BookMatch::NewTestament) {
            EXPECT_EQ(match.index, k.index);
        }
    }
}

TEST(BookNames, EveryBookIsFoundByItsFileNameAndItsNumber) {
    const BookTable table = makeBookTable();
    // The New Testament follows 39 books in one numbering and 46 in the other, so the book at
    // index 6 is found as 46 and as 53.
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].str());
        EXPECT_EQ(findBook(table[i].view(), BookNumbering::Protestant66).index, i);
        EXPECT_EQ(findBook(std::to_string(40 + i), BookNumbering::Protestant66).index, i);
        EXPECT_EQ(findBook(std::to_string(47 + i), BookNumbering::Catholic73).index, i);
    }
}

// A skipped book is reported by one name whatever the source calls it.
TEST(BookNames, EachOtherBookIsOneBookUnderAllItsNames) {
    struct Case {
        const char* shown;
        std::vector<std::pair<std::string, BookNumbering>> names;
    };
    constexpr auto p = BookNumbering::Protestant66;
    constexpr auto c = BookNumbering::Catholic73;
    // Numbers are paired with their numbering because they can clash: 17 is Esth in one and Tob in
    // the other, where Esth is 19. Where the two agree, as with 12 for 2Kgs, both are tried.
    const Case cases[] = {
        {"Gen", {{"Gen", p}, {"GEN", p}, {"Genesis", p}, {"genesis", p}, {"1", p}, {"1", c}}},
        {"Esth", {{"Esth", p}, {"EST", p}, {"Esther", p}, {"17", p}, {"19", c}}},
        {"2Kgs", {{"2Kgs", p}, {"2KI", p}, {"II Kings", p}, {"2 Kings", p}, {"12", p}, {"12", c}}},
        {"Tob", {{"Tob", p}, {"TOB", p}, {"Tobit", p}, {"17", c}}},
        {"Sir", {{"Sir", p}, {"SIR", p}, {"Sirach", p}, {"Ecclesiasticus", p}, {"28", c}}},
        {"1Esd", {{"1Esd", p}, {"1ES", p}, {"I Esdras", p}, {"III Esdras", p}}},
        {"AddPs", {{"AddPs", p}, {"PS2", p}, {"Additional Psalm", p}, {"Psalm 151", p}}},
        {"Jub", {{"Jub", p}, {"JUB", p}, {"Jubilees", p}}},
    };
    for (const Case& k : cases) {
        for (const auto& [name, numbering] : k.names) {
            SCOPED_TRACE(name);
            const BookMatch match = findBook(name, numbering);
            EXPECT_EQ(match.kind, BookMatch::Other);
            EXPECT_EQ(match.name, k.shown);
        }
    }
}

// Two books sharing a name (or a number) would leave one of them unfound
// under it.
TEST(BookNames, EveryNameOfEveryRowFindsItsOwnBook) {
    // Collects all the names a row has and looks each one up. If two rows shared a name, the
    // lookup could return only one of them, and the comparison would fail for the other.
    auto check = [](const BookRow& row, BookMatch::Kind kind, std::string_view shown) {
        std::vector<std::string> names;
        // A row need not have a name in each of these columns; an empty one is skipped, since an
        // empty name is unknown to the lookup.
        for (std::string_view name : {row.file, row.osis, row.usfm, row.sword})
            if (!name.empty()) names.emplace_back(name);
        for (std::string_view name : row.others) names.emplace_back(name);
        // A row without any name would pass the loop below unchecked.
        EXPECT_FALSE(names.empty());
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const BookMatch match = findBook(name, BookNumbering::Protestant66);
            EXPECT_EQ(match.kind, kind);
            EXPECT_EQ(match.name, shown);
        }
        for (const auto& [number, numbering] :
             {std::pair{row.number66, BookNumbering::Protestant66}, std::pair{row.number73, BookNumbering::Catholic73}}) {
            // Zero marks a book that has no number in that numbering.
            if (number == 0) continue;
            SCOPED_TRACE(number);
            EXPECT_EQ(findBook(std::to_string(number), numbering).name, shown);
        }
    };
    for (const BookRow& row : newTestamentRows) check(row, BookMatch::NewTestament, row.file);
    // Other books are reported by the osis name, or by the usfm name when there is no osis one;
    // the lookup must make the same choice.
    for (const BookRow& row : otherBookRows) check(row, BookMatch::Other, row.osis.empty() ? row.usfm : row.osis);
    // Guards against a table cut short, which the loop alone would accept.
    EXPECT_GT(otherBookRows.size(), 66u);
}

// The title each file begins with, as written by hand.
TEST(BookNames, EachFileIsGivenItsTitle) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Mateusz", "EWANGELIA WEDŁUG ŚW. MATEUSZA"},
        {"Lukasz", "EWANGELIA WEDŁUG ŚW. ŁUKASZA"},
        {"Dzieje", "DZIEJE APOSTOLSKIE"},
        {"1Kor", "PIERWSZY LIST DO KORYNTÓW"},
        {"2Tes", "DRUGI LIST DO TESALONICENSÓW"},
        {"Filemona", "LIST DO FILEMONA"},
        {"Hebr", "LIST DO ŻYDÓW"},
        {"Jakuba", "LIST JAKÓBA"},
        {"3Jana", "TRZECI LIST JANA"},
        {"Obj", "OBJAWIENIE ŚW. JANA"},
    };
    // Titles are asked for by index, so each file name is first turned into its position in the
    // table.
    const BookTable table = makeBookTable();
    for (const auto& [file, title] : cases) {
        SCOPED_TRACE(file);
        const auto at = std::find_if(table.begin(), table.end(), [&](const BookName& name) { return name.view() == file; });
        // Without a match the position would be one past the last book, so the test stops here.
        ASSERT_NE(at, table.end());
        EXPECT_EQ(bookTitle(static_cast<std::size_t>(at - table.begin())), title);
    }
}

// A title is the first line of a book file: a digit there would be read as
// a verse number, and a character outside code page 852 cannot be written.
TEST(BookNames, TitlesAreCapitalsWithoutDigitsInTheCodePage) {
    for (std::size_t i = 0; i < 27; ++i) {
        const std::string_view title = bookTitle(i);
        SCOPED_TRACE(std::string(title));
        EXPECT_FALSE(title.empty());
        // The title is held in UTF-8, and the conversion gives no value when a character has no
        // place in the code page.
        EXPECT_TRUE(utf8ToCp852(title).has_value());
        // The bytes of a letter such as Ś lie outside both ranges, so this catches ASCII digits
        // and small letters only.
        EXPECT_TRUE(std::none_of(title.begin(), title.end(), [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z'); }));
    }
    // The ordinal is spelled out as a word, which is how a numbered letter gets a title without a
    // digit.
    EXPECT_EQ(bookTitle(22), "PIERWSZY LIST JANA");
}

}  // namespace
