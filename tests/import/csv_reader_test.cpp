/*
 * Checks the CSV reader's records, refusals and line numbers on short sources held in memory. The
 * first test renders all that a source gives into one text and compares it whole; the second keeps
 * the records and asks for the line of single words. Both run each case once for each piece size,
 * so the result may not depend on where one read ends and the next begins.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "import/readers.h"
#include "tests/import/reader_support.h"
#include "tests/support/memory_streams.h"

namespace {

TEST(CsvReader, ReadsTheColumnsTheHeaderNames) {
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    } cases[] = {
        {"the four names, commas",
         "Book,Chapter,Verse,Text\nMatt,1,1,Ksi\xC4\x99ga rodu\nMatt,1,2,Abraham\n",
         "Matt 1:1 @2 Ksi\xC4\x99ga rodu\nMatt 1:2 @3 Abraham\n"},
        {"short names, semicolons, any order, numbers for books",
         "v;t;c;b\n1;Ksi\xC4\x99ga, rodu;1;40\n",
         "40 1:1 @2 Ksi\xC4\x99ga, rodu\n"},
        {"tabs, capitals, a column not needed, book_name",
         "ID\tBOOK_NAME\tCHAPTER\tVERSE\tTEXT\n7\tRevelation of John\t22\t21\tAmen.\n",
         "Revelation of John 22:21 @2 Amen.\n"},
        {"book is preferred to book_id and book_name",
         "book_name,book_id,book,chapter,verse,text\nMateusz,MAT,Matt,1,1,a\n", "Matt 1:1 @2 a\n"},
        {"a quoted header, a byte order mark, CR LF, blank lines",
         "\xEF\xBB\xBF\r\n\"Book\",\"Chapter\",\"Verse\",\"Text\"\r\n\r\n\"Matt\",\"1\",\" 2 \",\"a\"\r\n",
         "Matt 1:2 @4 a\n"},
        {"separators, doubled quotes and line ends inside quotes",
         "b,c,v,t\nJohn,3,16,\"Albowiem, tak \"\"B\xC3\xB3g\"\"\numi\xC5\x82owa\xC5\x82\"\nJohn,3,17,\"\"\n",
         "John 3:16 @2 Albowiem, tak \"B\xC3\xB3g\" umi\xC5\x82owa\xC5\x82\nJohn 3:17 @4 \n"},
        {"spaces around quoted fields", "b,c,v,t\nJohn,3,16, \"a, b\" \n", "John 3:16 @2 a, b\n"},
        {"no header row", "Matt,1,1,a\n",
         "refused @1: the first row names no Book, Chapter, Verse and Text columns: not a Bible's CSV\n"},
        {"a header without the text column", "Book,Chapter,Verse\nMatt,1,1\n",
         "refused @1: the first row names no Book, Chapter, Verse and Text columns: not a Bible's CSV\n"},
        {"an empty source", "", "refused @0: no header row: not a Bible's CSV\n"},
        {"a quote inside an unquoted field", "b,c,v,t\nMatt,1,1,a\nMatt,1,2,rzek\xC5\x82 \"tak\"\n",
         "Matt 1:1 @2 a\nrefused @3: a quote inside a field that does not begin with one\n"},
        {"text after a closing quote", "b,c,v,t\nMatt,1,1,\"a\"b\n",
         "refused @2: text after the closing quote of a field\n"},
        {"a quote never closed, at the line its row begins", "b,c,v,t\nMatt,1,1,\"a\nb\nc\n",
         "refused @2: a quoted field that is never closed\n"},
        {"a row with a field too many", "b,c,v,t\nMatt,1,1,a, b\n",
         "refused @2: a row of 5 fields where the header has 4\n"},
        {"a row with a field too few", "b,c,v,t\nMatt,1,a\n",
         "refused @2: a row of 3 fields where the header has 4\n"},
        {"a chapter that is no number", "b,c,v,t\nMatt,I,1,a\n",
         "refused @2 Matt 0:0: the chapter \"I\" is not a number\n"},
        {"a verse that is no number", "b,c,v,t\nMatt,1,1a,a\n",
         "refused @2 Matt 1:0: the verse \"1a\" is not a number\n"},
        {"a range of verses in the verse field is a bridge", "b,c,v,t\nActs,19,39,a\nActs,19, 40-41 ,b\nActs,20,1,c\n",
         "Acts 19:39 @2 a\nActs 19:40-41 @3 b\nActs 20:1 @4 c\n"},
        {"a bridge going back, at its first verse", "b,c,v,t\nActs,19,41-40,a\n",
         "refused @2 Acts 19:41: the verse \"41-40\" is not a number\n"},
        {"a bridge with no last verse", "b,c,v,t\nActs,19,40-,a\n",
         "refused @2 Acts 19:40: the verse \"40-\" is not a number\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t piece : pieceSizes) {
            SCOPED_TRACE(piece);
            // The whole rendering is compared, so an extra verse, a changed order or a verse
            // delivered after the refusal fails as well.
            EXPECT_EQ(readRendered(readCsv, c.source, piece), c.expected);
        }
    }
}

// A quoted field may run over lines: each part of the text is placed at
// the line that holds it, for the messages about its characters.
TEST(CsvReader, PlacesTheTextAtItsLines) {
    // Keeps the records whole, since the lines of a text can be looked up only together with that
    // text and the line of its row. Notices and colophons are left aside.
    struct LinesOf : VerseSink {
        void verse(VerseRecord&& record) override { records.push_back(std::move(record)); }
        void notice(const SourcePlace&, std::string) override {}
        void colophon(const SourcePlace&) override {}
        std::vector<VerseRecord> records;
    };
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::pair<const char*, std::uint64_t>> words;  // each word of the text, and its line
    } cases[] = {
        {"a row on one line", "b,c,v,t\nMatt,1,1,\"x y\"\n", {{"x", 2}, {"y", 2}}},
        {"a text over three lines", "b,c,v,t\nMatt,1,1,\"x\ny\r\n\nz\"\n", {{"x", 2}, {"y", 3}, {"z", 5}}},
        {"a text after a field over two lines", "b,c,v,note,t\nMatt,1,1,\"a\nb\",\"x\ny\"\n", {{"x", 3}, {"y", 4}}},
        {"the row after them", "b,c,v,t\nMatt,1,1,\"a\nb\"\nMatt,1,2,x\n", {{"x", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t piece : pieceSizes) {
            SCOPED_TRACE(piece);
            // A new sink for each piece size, so that the last record cannot be one left from an
            // earlier run.
            LinesOf sink;
            MemorySource source(c.source, piece);
            readCsv(source, "src.csv", sink);
            ASSERT_FALSE(sink.records.empty());
            const VerseRecord& r = sink.records.back();
            for (const auto& [word, line] : c.words) {
                SCOPED_TRACE(word);
                // Stops here when the word is absent, as the position is then no place in the text
                // and must not reach lineAt.
                ASSERT_NE(r.text.find(word), std::string::npos);
                // The row's own line goes in beside the recorded lines. Where a field before the
                // text runs over two lines, the row begins on 2 but x must be found on 3.
                EXPECT_EQ(lineAt(r.lines, r.text.find(word), r.place.line), line);
            }
        }
    }
}

}  // namespace
