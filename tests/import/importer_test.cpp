/*
 * Drives Importer with hand-made verse records, without a reader, and checks the book files it
 * builds, the lines of its report and what it refuses. Rows of Verse become records through
 * record, import feeds them in order and calls finish, and reported searches the report that comes
 * back. The position of a row is its source line, so adding or moving a row changes the places
 * expected, such as src.imp:3. Tests that need line numbers of their own, a notice or thousands of
 * verses call the importer directly. A refusal arrives as a thrown ImportRefused.
 */
#include "import/importer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "import/place_text.h"

namespace {

struct Verse {
    const char* book;
    std::uint32_t chapter, verse;
    const char* text;
    // 0 stands for a verse on its own; a bridge gives the number of its last verse.
    std::uint32_t lastVerse = 0;
};

// The book name is passed on as the row spells it, since turning names and numbers into books is
// part of what is tested.
VerseRecord record(const Verse& v, std::uint64_t line) {
    VerseRecord r;
    r.place.file = "src.imp";
    r.place.line = line;
    r.place.book = v.book;
    r.place.chapter = v.chapter;
    r.place.verse = v.verse;
    // A single verse ends at itself: Titus 1,4 runs from 4 to 4, while the row with 5 and 7 runs
    // from 5 to 7. Left at 0, the range would end before it starts.
    r.lastVerse = v.lastVerse ? v.lastVerse : v.verse;
    r.text = v.text;
    return r;
}

// Feeds the verses, one a line, and finishes.
ImportedBooks import(const std::vector<Verse>& verses, ImportOptions options = {}) {
    Importer importer(options);
    std::uint64_t line = 0;
    for (const Verse& v : verses) importer.verse(record(v, ++line));
    return importer.finish("src.imp");
}

// Looks for the text within one entry of the report. An entry may hold line breaks, as the list of
// skipped books does, but a text that spans two entries is not found.
bool reported(const ImportedBooks& books, const std::string& text) {
    return std::any_of(books.report.begin(), books.report.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Jude 1,2 is empty yet keeps its number in the file and counts as a verse, while the books
// outside the New Testament count for nothing: three verses of Jude and one of Matthew make 4.
TEST(Importer, WritesTheBooksItGetsInTheirFilesAndSkipsTheOthers) {
    const ImportedBooks books = import({
        {"Gen", 1, 1, "Na początku"},
        {"Jude", 1, 1, "Juda, sługa"},
        {"Jude", 1, 2, ""},
        {"Jude", 2, 1, "Amen."},
        {"Tob", 1, 1, "Księga"},
        {"40", 1, 1, "Księga rodu"},
    });
    // Files are indexed in New Testament order from 0, so Matthew is 0, Titus 16, Jude 25 and
    // Revelation 26. The assertion has to stop the test here, as the next check dereferences the
    // entry.
    ASSERT_TRUE(books.files[25]);
    // The text is in code page 852, where the l with a stroke is 0x88 and its capital 0x9D. Lines
    // end in CR LF, a blank line precedes each chapter heading, and the byte 0x1A closes the file.
    EXPECT_EQ(*books.files[25],
              "LIST JUDY\r\n\r\nROZDZIA\x9d 1\r\n1 Juda, s\x88uga\r\n2\r\n\r\nROZDZIA\x9d 2\r\n1 Amen.\r\n\x1a");
    ASSERT_TRUE(books.files[0]);
    EXPECT_EQ(books.verses, 4u);
    EXPECT_TRUE(reported(books, "written: 2 books, 4 verses"));
    EXPECT_TRUE(reported(books, "skipped: 2 books outside the New Testament:\n  Gen, Tob"));
    EXPECT_TRUE(reported(books, "absent from the source: Marek, Lukasz"));
    // With its comma, the name could only come from the list of absent books, where Jude must not
    // be.
    EXPECT_FALSE(reported(books, "Judy,"));
}

// Genesis, GEN, 1 and Gen are one book, as are TOB and Tobit, so nine rows with one of Mark give 4
// skipped books, listed as they first came. A skipped book may come back after others without a
// refusal. A number or name the table lacks is shown as book 67 or as it stood.
TEST(Importer, SkippedBooksAreNamedByTheTableWhateverTheSourceCalledThem) {
    const ImportedBooks books = import({
        {"Genesis", 1, 1, "a"},
        {"GEN", 1, 2, "b"},
        {"1", 1, 3, "c"},
        {"TOB", 1, 1, "d"},
        {"Mark", 1, 1, "e"},
        {"Tobit", 1, 2, "f"},
        {"67", 1, 1, "g"},
        {"FRT", 1, 1, "h"},
        {"Gen", 1, 4, "i"},
    });
    EXPECT_TRUE(reported(books, "skipped: 4 books outside the New Testament:\n  Gen, Tob, book 67, FRT"));
}

// At about 80 columns, continuation lines indented, whichever form named the books.
TEST(Importer, TheSkippedBooksAreWrapped) {
    for (const bool byNumber : {true, false}) {
        SCOPED_TRACE(byNumber ? "by number" : "by English name");
        std::vector<std::string> names;
        for (int n = 1; n <= 39; ++n) names.push_back(std::to_string(n));
        if (!byNumber) names = {"Genesis", "Exodus", "Leviticus", "Numbers", "Deuteronomy", "Joshua", "Judges", "Ruth",
                                "I Samuel", "II Samuel", "I Kings", "II Kings", "I Chronicles", "II Chronicles", "Ezra",
                                "Nehemiah", "Esther", "Job", "Psalms", "Proverbs", "Ecclesiastes", "Song of Solomon",
                                "Isaiah", "Jeremiah", "Lamentations", "Ezekiel", "Daniel", "Hosea", "Joel", "Amos",
                                "Obadiah", "Jonah", "Micah", "Nahum", "Habakkuk", "Zephaniah", "Haggai", "Zechariah",
                                "Malachi"};
        std::vector<Verse> verses;
        // Each Verse keeps a pointer into the string in names, so names must stay unchanged until
        // import returns.
        for (const std::string& name : names) verses.push_back({name.c_str(), 1, 1, "a"});
        // One verse of the New Testament is needed, or the import would be refused and there would
        // be no report.
        verses.push_back({"Mark", 1, 1, "b"});
        const ImportedBooks books = import(verses);
        EXPECT_TRUE(reported(books,
                             "skipped: 39 books outside the New Testament:\n"
                             "  Gen, Exod, Lev, Num, Deut, Josh, Judg, Ruth, 1Sam, 2Sam, 1Kgs, 2Kgs, 1Chr,\n"
                             "  2Chr, Ezra, Neh, Esth, Job, Ps, Prov, Eccl, Song, Isa, Jer, Lam, Ezek, Dan,\n"
                             "  Hos, Joel, Amos, Obad, Jonah, Mic, Nah, Hab, Zeph, Hag, Zech, Mal"));
    }
}

// The place is compared whole and the message only in part. Places use the Polish book name, but
// an unknown book keeps the name from the source, verse 0 is left out of the place, and a fault of
// the whole source has no line.
TEST(Importer, OrderFaultsRefuseWithThePlace) {
    struct Case {
        const char* name;
        std::vector<Verse> verses;
        const char* place;
        const char* message;
    };
    const Case cases[] = {
        {"a verse twice", {{"Mark", 1, 1, "a"}, {"Mark", 1, 1, "b"}}, "src.imp:2: Marek 1,1: ", "verse 1 comes twice"},
        {"a verse going back", {{"Mark", 1, 1, "a"}, {"Mark", 1, 3, "b"}, {"Mark", 1, 2, "c"}}, "src.imp:3: Marek 1,2: ",
         "verse 2 comes after verse 3"},
        {"a chapter going back", {{"Mark", 1, 1, "a"}, {"Mark", 2, 1, "b"}, {"Mark", 1, 2, "c"}}, "src.imp:3: Marek 1,2: ",
         "chapter 1 comes after chapter 2"},
        {"a chapter missing", {{"Mark", 1, 1, "a"}, {"Mark", 3, 1, "b"}}, "src.imp:2: Marek 3,1: ", "chapter 2 is missing"},
        {"no chapter 1", {{"Mark", 2, 1, "a"}}, "src.imp:1: Marek 2,1: ", "chapter 1 is missing"},
        {"verse 0", {{"Mark", 1, 0, "a"}}, "src.imp:1: Marek 1: ", "numbered 0"},
        {"chapter 100", [] {
             // All chapters from 1 on are fed, because a jump straight to 100 would be refused for
             // a missing chapter instead.
             std::vector<Verse> v;
             for (std::uint32_t c = 1; c <= 100; ++c) v.push_back({"Mark", c, 1, "a"});
             return v;
         }(), "src.imp:100: Marek 100,1: ", "at most 99 chapters"},
        {"an unknown book", {{"Mark", 1, 1, "a"}, {"Hezekiah", 1, 1, "b"}}, "src.imp:2: Hezekiah 1,1: ", "'Hezekiah' is not"},
        {"a word too long", {{"Mark", 1, 1, "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij"}},
         "src.imp:1: Marek 1,1: ", "longer than 68"},
        {"a digit in the text", {{"Mark", 1, 1, "a 5 b"}}, "src.imp:1: Marek 1,1: ", "the digit 5"},
        {"a bridge past any chapter", {{"Mark", 1, 1, "a", 900}}, "src.imp:1: Marek 1,1: ", "bridge"},
        {"no New Testament", {{"Gen", 1, 1, "a"}}, "src.imp: ", "no book of the New Testament"},
        {"a text --check would take for Latin-2", {{"Mark", 1, 1, "\xC3\xBA \xC3\xAD \xC2\xBB \xC3\xBA \xC3\xAD \xC2\xBB"}}, "src.imp: Marek: ",
         "would not pass --check (line 4: ISO-8859-2"},
        {"only empty verses", {{"Mark", 1, 1, ""}}, "src.imp: ", "no book of the New Testament"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            import(c.verses);
            // Reached only when import did not throw. It marks the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << "not refused";
        } catch (const ImportRefused& refusal) {
            EXPECT_EQ(placePrefix(refusal.place), c.place);
            EXPECT_NE(refusal.message.find(c.message), std::string::npos) << refusal.message;
        }
    }
}

// A gap leaves no trace in the file, while a bridge writes its text under the first verse and bare
// numbers for the others. So 2 and 3 are missing from chapter 1, but 6 and 7 stand there empty.
TEST(Importer, GapsAndBridgesAreReportedAndWritten) {
    const ImportedBooks books = import({
        {"Titus", 1, 1, "a"},
        {"Titus", 1, 4, "b"},
        {"Titus", 1, 5, "c d", 7},
        {"Titus", 1, 8, "e"},
        {"Titus", 2, 2, "f"},
    });
    EXPECT_EQ(*books.files[16], "LIST DO TYTUSA\r\n\r\nROZDZIA\x9d 1\r\n1 a\r\n4 b\r\n5 c d\r\n6\r\n7\r\n8 e\r\n"
                                "\r\nROZDZIA\x9d 2\r\n2 f\r\n\x1a");
    // The bridge counts for three verses and the other four rows for one each; the verses in gaps
    // are not counted. Verse 8 follows the bridge's last verse, 7, so no gap lies between them.
    EXPECT_EQ(books.verses, 7u);
    EXPECT_TRUE(reported(books, "src.imp:2: Tytusa 1,4: verses 2 to 3 missing (a gap)"));
    EXPECT_TRUE(reported(books, "src.imp:3: Tytusa 1,5: verses 5 to 7 are one text: written under verse 5, verses 6 to 7 left empty"));
    EXPECT_TRUE(reported(books, "src.imp:5: Tytusa 2,2: verse 1 missing (a gap)"));
}

// A source of many tiny verses, each a bridge after a gap: the report
// names the first bridge and the first gaps, and counts the rest.
TEST(Importer, ManyBridgesAndGapsAreCountedNotListed) {
    Importer importer({});
    std::uint64_t line = 0;
    // Verses 2, 6, 10 and so on to 1998 make 500 records a chapter, each covering two verses, so
    // 20 chapters give 10000 bridges and 20000 verses. Each record also follows a gap: verse 1 at
    // the start of a chapter, then 4 to 5, 8 to 9 and so on.
    for (std::uint32_t chapter = 1; chapter <= 20; ++chapter)
        for (std::uint32_t verse = 2; verse < 2000; verse += 4) importer.verse(record({"Titus", chapter, verse, "a", verse + 1}, ++line));
    const ImportedBooks books = importer.finish("src.imp");
    EXPECT_EQ(books.verses, 20u * 500u * 2u);
    EXPECT_LT(books.report.size(), 20u);
    EXPECT_TRUE(reported(books, "10000 bridges of verses that are one text, the first src.imp:1: Tytusa 1,2: verses 2 to 3"));
    EXPECT_TRUE(reported(books, "src.imp:2: Tytusa 1,6: verses 4 to 5 missing (a gap)"));
    // 10000 gaps less the 9990 counted here leave ten that are named one by one, which keeps the
    // report under 20 entries.
    EXPECT_TRUE(reported(books, "and 9990 more gaps"));
}

TEST(Importer, ReplacementsAndNoticesReachTheReport) {
    Importer importer({});
    importer.verse(record({"Phlm", 1, 1, "\xE2\x80\x9E" "a\xE2\x80\x9D"}, 7));
    importer.verse(record({"Phlm", 1, 2, "\xE2\x80\x9E" "b"}, 9));
    SourcePlace place;
    place.file = "src.imp";
    place.line = 9;
    // The notice names the book as the source does, and the report must turn it into the Polish
    // name, as it does for verses.
    place.book = "Phlm";
    place.chapter = 1;
    place.verse = 2;
    importer.notice(place, "verse 2 is linked to verse 1");
    const ImportedBooks books = importer.finish("src.imp");
    EXPECT_TRUE(reported(books, "U+201E (\xE2\x80\x9E) replaced by \" 2 times, first at src.imp:7: Filemona 1,1"));
    EXPECT_TRUE(reported(books, "U+201D (\xE2\x80\x9D) replaced by \" 1 time, first at src.imp:7: Filemona 1,1"));
    EXPECT_TRUE(reported(books, "src.imp:9: Filemona 1,2: verse 2 is linked to verse 1"));
}

// With 73 books, 46 come before Matthew, so 47 is the first file and 73 the last, Revelation. By
// the default numbering 40 is Matthew.
TEST(Importer, NumberedBooksFollowTheNumbering) {
    const ImportedBooks books = import({{"47", 1, 1, "a"}, {"73", 1, 1, "b"}}, {BookNumbering::Catholic73, false});
    EXPECT_TRUE(books.files[0]);
    EXPECT_TRUE(books.files[26]);
    EXPECT_FALSE(reported(books, "skipped"));
}

}  // namespace
