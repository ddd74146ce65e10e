/*
 * Feeds book files held in memory to the checker and compares the line, the severity and the
 * wording of what it reports. The inputs are a good file, variants that each carry one fault, the
 * quirks shared with the search tests, and a file produced by the importer's own layout. Together
 * they pin both sides: what must be reported, and what must pass without a finding.
 */
#include "import/book_check.h"

#include <gtest/gtest.h>

#include "import/book_layout.h"
#include "tests/search/book_quirks.h"

namespace {

// A good book file, as the importer lays it out, with one line replaced.
const std::string heading1 = "ROZDZIA\x9d 1\r\n";
const std::string heading2 = "ROZDZIA\x9d 2\r\n";
// Headings and verses are in code page 852, where \x9d and \x88 are Polish letters; byte 26 at the
// very end is the end mark.
const std::string good = "LIST JUDY\r\n\r\n" + heading1 + "1 Juda, s\x88uga\r\n2 a dalej\r\n\r\n" + heading2 + "1 Amen.\r\n\x1a";

TEST(BookCheck, AGoodFileHasNoFinding) {
    EXPECT_TRUE(checkBook(good, "Judy.txt").empty());
    // Without the end mark, as some files of the real text are.
    EXPECT_TRUE(checkBook(good.substr(0, good.size() - 1), "Judy.txt").empty());
    // Verse numbers of any length follow one another: only the first, far
    // above verse 0, is a gap.
    const auto found = checkBook("T\r\n\r\n" + heading1 + "9999999999 a\r\n10000000000 b\r\n", "Judy.txt");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 4u);
    EXPECT_TRUE(found[0].warning);
}

TEST(BookCheck, EachFaultIsFoundAtItsLine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t line;
        bool warning;
        const char* what;
        const char* mend;
    };
    const std::string top = "T\r\n\r\n" + heading1;
    const Case cases[] = {
        {"UTF-8", top + "1 Juda, s\xC5\x82uga \xC5\x82\r\n", 4, false, "UTF-8 bytes", "iconv -f UTF-8 -t CP852//TRANSLIT"},
        {"Latin-2", top + "1 \xB1\xB3\xB6\r\n", 4, false, "ISO-8859-2", "iconv -f ISO-8859-2 -t CP852"},
        {"Windows-1250", top + "1 \xB9\xB3\x9C\r\n", 4, false, "Windows-1250", "iconv -f CP1250 -t CP852"},
        {"LF alone", top + "1 a\n2 b\r\n", 4, false, "LF alone", "sed"},
        {"CR alone", top + "1 a\r2 b\r\n", 4, false, "CR alone", ""},
        {"a line too long", top + "1 " + std::string(67, 'a') + "\r\n", 4, false, "69 characters", ""},
        {"byte 26 before the end", top + "1 a\x1a\r\n2 b\r\n", 4, false, "byte 26", ""},
        {"a chapter skipped", top + "1 a\r\n\r\nROZDZIA\x9d 3\r\n1 b\r\n", 6, false, "a chapter skipped", ""},
        {"a chapter going back", top + "1 a\r\n\r\n" + heading2 + "1 b\r\n\r\n" + heading2 + "1 c\r\n", 9, false,
         "chapter 2 after chapter 2", ""},
        {"verse numbers going back", top + "1 a\r\n2 b\r\n2 c\r\n", 6, false, "verse 2 after verse 2", ""},
        {"a digit in verse text", top + "1 a 5 b\r\n", 4, false, "'5' inside verse text", ""},
        {"an at sign", top + "1 a @ b\r\n", 4, false, "'@'", ""},
        {"a dollar", top + "1 a\r\nb $ c\r\n", 5, false, "'$'", ""},
        {"an ampersand", top + "1 a & b\r\n", 4, false, "'&'", ""},
        {"a gap", top + "1 a\r\n3 b\r\n", 5, true, "verse 3 after verse 1", ""},
        {"a digit in the title", "1 LIST\r\n\r\n" + heading1 + "1 a\r\n", 1, true, "title", ""},
        {"cut in the middle of a line", top + "1 a\r\n2 b", 5, false, "no CR LF: the file may be cut short", ""},
        {"an empty file", "", 1, false, "the file is empty", ""},
        {"no verse", "LIST JUDY\r\n\r\n" + heading1, 1, false, "no verse", ""},
        {"a binary file: no iconv", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + "\r\n", 1, false, "a binary file", ""},
        {"a Latin-2 \xC5\x82 in code page 852 text", top + "1 a\r\n2 s\xB3uga\r\n", 5, false,
         "byte 179 (\xE2\x94\x82 in code page 852) stands in no Polish text: in ISO-8859-2 it is \xC5\x82", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CheckFinding> found = checkBook(c.bytes, "Judy.txt");
        // Exactly one finding is wanted: a fault must not set off further ones on the lines after
        // it.
        ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : found[0].what + " / " + found.back().what);
        EXPECT_EQ(found[0].line, c.line);
        EXPECT_EQ(found[0].warning, c.warning);
        EXPECT_NE(found[0].what.find(c.what), std::string::npos) << found[0].what;
        // An empty expected text is found in any string, so cases without a remedy are really
        // checked by the branch below.
        EXPECT_NE(found[0].mend.find(c.mend), std::string::npos) << found[0].mend;
        // A suggested command has to name the file it is to be run on; where none is expected, the
        // field must be empty.
        if (*c.mend)
            EXPECT_NE(found[0].mend.find("Judy.txt"), std::string::npos);
        else
            EXPECT_EQ(found[0].mend, "");
    }
}

// The check reads chapters and verses as the editions do: it faults what
// they misread, and nothing that they read right.
TEST(BookCheck, FaultsWhatTheEditionsReadOtherwise) {
    for (const BookQuirk& quirk : bookQuirks()) {
        SCOPED_TRACE(quirk.name);
        std::vector<std::string> faults;
        // Warnings are left out, because the quirks list only the faults.
        for (const CheckFinding& f : checkBook(quirk.text, "Judy.txt"))
            if (!f.warning) faults.push_back(std::to_string(f.line) + ": " + f.what);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(faults.size(), quirk.faults.size()) << (faults.empty() ? "" : faults[0]);
        // Each expected text is compared as a prefix, starting with the line number, so the end of
        // the wording may vary.
        for (std::size_t i = 0; i < faults.size(); ++i)
            EXPECT_EQ(faults[i].rfind(quirk.faults[i], 0), 0u) << faults[i];
    }
}

// Whatever the importer lays out passes: the check and the layout agree.
TEST(BookCheck, TheLayoutPassesTheCheck) {
    BookLayout book("PIERWSZY LIST JANA");
    for (std::uint32_t chapter = 1; chapter <= 3; ++chapter) {
        book.chapter(chapter);
        std::string text;
        for (std::uint32_t verse = 1; verse <= 12; ++verse) {
            // The text keeps growing from verse to verse within a chapter: "bb," for verse 1, then
            // "bb, ccc,". By verse 12 it is 71 characters, more than the 69 refused above for one
            // line, so the layout has to break it. Verse 5 is laid out empty, which must pass as
            // well.
            text += (text.empty() ? "" : " ") + std::string(verse % 7 + 1, static_cast<char>('a' + verse)) + ",";
            ASSERT_TRUE(book.verse(verse, verse == 5 ? "" : text));
        }
    }
    const std::vector<CheckFinding> found = checkBook(book.finish(), "1Jana.txt");
    // The message reads the first finding only when the expectation fails, so an empty list is
    // never indexed.
    EXPECT_TRUE(found.empty()) << found[0].line << ": " << found[0].what;
}

}  // namespace
