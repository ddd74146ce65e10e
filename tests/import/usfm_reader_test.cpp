/*
 * Feeds small USFM sources to the reader and compares everything it hands on, verses, notices,
 * colophons and refusals, as one rendered text. Because the rendering is a single string, the
 * order of the events is checked along with their content and line numbers. Each source is read
 * once for every piece size, and all the sizes must give the same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "import/readers.h"
#include "tests/import/reader_support.h"

namespace {

// The cases pin down where dropped content ends. A heading or an epistle's closure runs on over
// line ends to the next paragraph marker, so "z Koryntu" on the line after \cls goes too, while
// "b" after \p returns to the verse. A note left open stops at the next \v, so one missing end
// marker cannot swallow the following verse.
TEST(UsfmReader, HandsOnVersesWithTheirMarkupRemoved) {
    struct Case {
        const char* name;
        std::string source;
        // A verse is rendered as book, chapter:verse, @ and the line of its \v, then its text. It
        // is handed on only when its end is reached, so reports from inside it come first:
        // "colophon @4" stands before "ROM 16:27 @3". A refusal shows the place as far as it was
        // read: "\v 1a" in chapter 1 gives 1:0, "\v 3-2" gives 1:3, and a verse before any \c
        // gives 0:1. Verses completed before the refusal are still handed on.
        std::string expected;
    } cases[] = {
        {"the file's heading markers and a chapter's heading go",
         "\\id MAT Gda\xC5\x84ska 1881\n\\usfm 3.0\n\\ide UTF-8\n\\h Mateusz\n\\toc1 Ewangelia 1\n\\toc2 Mt\n"
         "\\mt1 Ewangelia\n\\c 1\n\\cl Rozdzia\xC5\x82 1\n\\s1 Rodow\xC3\xB3" "d 1\n\\r (\xC5\x81k 3,23)\n\\p\n"
         "\\v 1 Ksi\xC4\x99ga\nrodu\n\\v 2 Abraham\n",
         "MAT 1:1 @13 Ksi\xC4\x99ga rodu\nMAT 1:2 @15 Abraham\n"},
        {"notes, cross references, alternate numbers and quoted references go with their content",
         "\\id MAT\n\\c 1\n\\v 1 a\\f + \\fr 1,1 \\ft albo 2\\f* b\\x - \\xo 1:1 \\xt Rdz 5,1\\x* c\n"
         "\\v 2 \\va 3\\va*\\vp 2b\\vp*d \\rq Iz 7,14\\rq*e\\fe + \\ft 4\\fe*\n",
         "MAT 1:1 @3 a b c\nMAT 1:2 @4 d e\n"},
        {"character markers keep their text, attributes and milestones go",
         "\\id MAT\n\\c 1\n\\v 1 \\add dodane\\add* \\nd Pan\\nd* \\wj rzek\xC5\x82\\wj*"
         " \\w Jezus|strong=\"G2424\"\\w* \\+w tak|lemma=\"x\"\\+w* \\qt-s |who=\"Jesus\"\\*cyt\\qt-e\\* x~y\n",
         "MAT 1:1 @3 dodane Pan rzek\xC5\x82 Jezus tak cyt x y\n"},
        {"paragraph and poetry markers are a space, with or without numbers",
         "\\id MAT\n\\c 1\n\\v 1 a\\p b\\q1 c\\q2 d\\pi2 e\\li f\\m g\\b\nh\n",
         "MAT 1:1 @3 a b c d e f g h\n"},
        {"the introduction goes; \\it is italics",
         "\\id MAT\n\\imt1 Wst\xC4\x99p\n\\ip Tekst z 1881 \\it roku\\it*\n\\ie\n\\c 1\n\\v 1 \\it Ksi\xC4\x99ga\\it*\n",
         "MAT 1:1 @6 Ksi\xC4\x99ga\n"},
        {"a heading inside a verse goes up to the next paragraph",
         "\\id MAT\n\\c 5\n\\v 2 a\n\\s1 B\xC5\x82ogos\xC5\x82" "awie\xC5\x84stwa 3\n\\p b\n\\v 3 c\n",
         "MAT 5:2 @3 a b\nMAT 5:3 @6 c\n"},
        {"a note left open ends at the next verse", "\\id MAT\n\\c 1\n\\v 1 a\\f + 1\n\\v 2 b\n",
         "MAT 1:1 @3 a\nMAT 1:2 @4 b\n"},
        {"a bridge", "\\id ACT\n\\c 19\n\\v 40 a\n\\v 41-42 b\n", "ACT 19:40 @3 a\nACT 19:41-42 @4 b\n"},
        {"unknown markers named once at their line, their text kept",
         "\\id MAT\n\\c 1\n\\v 1 \\zz a\\zz* \\zz1 b\\zz1*\n\\yy c\\yy*\n\\v 2 \\yy d\n",
         "notice @3: marker \\zz unknown: dropped, its text kept\nnotice @4: marker \\yy unknown: dropped, its text kept\n"
         "MAT 1:1 @3 a b c\nMAT 1:2 @5 d\n"},
        {"the closure of an epistle goes up to the next paragraph, and is told at its line",
         "\\id ROM\n\\c 16\n\\v 27 Amen.\n\\cls Do \\add Rzymian\\add*\nz Koryntu\n\\p\nb\n\\c 17\n\\v 1 c \\cls d\n\\v 2 e\n",
         "colophon @4\nROM 16:27 @3 Amen. b\ncolophon @9\nROM 17:1 @9 c\nROM 17:2 @10 e\n"},
        {"a byte order mark and CR LF", "\xEF\xBB\xBF\\id JHN\r\n\\c 3\r\n\\v 16 Albowiem\r\n",
         "JHN 3:16 @3 Albowiem\n"},
        {"several books, one after another", "\\id 2JN\n\\c 1\n\\v 13 a\n\\id 3JN\n\\c 1\n\\v 1 b\n",
         "2JN 1:13 @3 a\n3JN 1:1 @6 b\n"},
        {"text before \\id", "Ewangelia\n\\id MAT\n", "refused @1: the file does not begin with \\id: not USFM\n"},
        {"a marker before \\id", "\\rem x\n\\id MAT\n", "refused @1: the file does not begin with \\id: not USFM\n"},
        {"\\id without a book", "\\id\n", "refused @1: \\id without a book code\n"},
        {"a verse before the first chapter", "\\id MAT\n\\v 1 a\n",
         "refused @2 MAT 0:1: a verse before the first chapter (\\c)\n"},
        {"a chapter that is no number", "\\id MAT\n\\c 1\n\\v 1 a\n\\c II\n",
         "MAT 1:1 @3 a\nrefused @4 MAT 1:1: the chapter \"II\" is not a number\n"},
        {"a verse that is no number", "\\id MAT\n\\c 1\n\\v 1a a\n",
         "refused @3 MAT 1:0: the verse \"1a\" is not a number\n"},
        {"a bridge going back", "\\id MAT\n\\c 1\n\\v 3-2 a\n",
         "refused @3 MAT 1:3: the verse \"3-2\" is not a number\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One expected text serves all the sizes, so a result that changes with the piece size
        // fails, and the inner trace names the size.
        for (std::size_t piece : pieceSizes) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(readRendered(readUsfm, c.source, piece), c.expected);
        }
    }
}

}  // namespace
