/*
 * Runs small imp sources through readImp and compares what comes out, rendered as one string, with
 * the text expected. In that string a line tells of a verse, a notice, a colophon or a refusal, in
 * the order they came, with the source line after the @. A refusal comes last, and the verses
 * handed on before it stay. A new row needs only a name, a source and its expected text, as the
 * loop after the table runs them all alike.
 */
#include <gtest/gtest.h>

#include <string>

#include "import/readers.h"
#include "tests/import/reader_support.h"

namespace {

TEST(ImpReader, HandsOnVersesAndSkipsHeadings) {
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    } cases[] = {
        {"headings of the module, the testament, the book and the chapter",
         "$$$[ Module Heading ]\nPolGdanska 1881\n$$$[ Testament 2 Heading ]\nNT 2\n"
         "$$$Matthew 0:0\nEwangelia 1\n$$$Matthew 1:0\n<title>Rozdzia\xC5\x82 1</title>\n"
         "$$$Matthew 1:1\nKsi\xC4\x99ga rodu\n$$$Matthew 1:2\nAbraham\n",
         "Matthew 1:1 @9 Ksi\xC4\x99ga rodu\nMatthew 1:2 @11 Abraham\n"},
        {"an entry over several lines, CR LF, a byte order mark, blank lines before the first key",
         "\xEF\xBB\xBF\r\n\r\n$$$I Corinthians 13:4\r\nMi\xC5\x82o\xC5\x9B\xC4\x87\r\ncierpliwa\r\n\r\n"
         "$$$Revelation of John 22:21\r\nAmen.",
         "I Corinthians 13:4 @3 Mi\xC5\x82o\xC5\x9B\xC4\x87 cierpliwa\nRevelation of John 22:21 @7 Amen.\n"},
        {"lone CRs and LFs end lines too", "$$$Matthew 1:1\ra\r\r$$$Matthew 1:2\nb\n\r\n$$$Matthew 1:3\rc",
         "Matthew 1:1 @1 a\nMatthew 1:2 @4 b\nMatthew 1:3 @7 c\n"},
        {"keys without text are empty verses (a book the module lacks)",
         "$$$Genesis 1:1\n$$$Genesis 1:2\n\n$$$Matthew 1:1\nx\n",
         "Genesis 1:1 @1 \nGenesis 1:2 @2 \nMatthew 1:1 @4 x\n"},
        {"markup is removed from the entry",
         "$$$Matthew 1:1\n<w lemma=\"strong:G976\">Ksi\xC4\x99ga</w><note>1:1</note> rodu<br/>Jezusa\n",
         "Matthew 1:1 @1 Ksi\xC4\x99ga rodu Jezusa\n"},
        {"unknown tags named once over the whole source, at the line that holds them",
         "$$$Matthew 1:1\n\na\n<zz>a</zz>\n$$$Matthew 1:2\n<zz>b</zz>\n",
         "notice @4: tag <zz> is none of OSIS, ThML or GBF: dropped, its text kept\nMatthew 1:1 @1 a a\n"
         "Matthew 1:2 @5 b\n"},
        {"a colophon in the last verse goes, and is told at its line",
         "$$$Romans 16:27\nAmen.\n<div type=\"colophon\" osisID=\"Rom.c\">List do Rzymian\nz Koryntu</div>\n"
         "$$$Romans 16:28\n<div sID=\"c\" type=\"colophon\"/>Do <div eID=\"c\" type=\"colophon\"/>\n",
         "colophon @3\nRomans 16:27 @1 Amen.\ncolophon @6\nRomans 16:28 @5 \n"},
        {"a linked verse: its text repeats the one before it",
         "$$$Acts 8:36\nA gdy jechali\n$$$Acts 8:37\nA gdy jechali\n$$$Acts 8:38\n A gdy jechali \n"
         "$$$Acts 8:39\nI rozkaza\xC5\x82\n",
         "Acts 8:36 @1 A gdy jechali\nActs 8:37 @3 \nActs 8:38 @5 \nActs 8:39 @7 I rozkaza\xC5\x82\n"
         "notice @3: 2 verses linked to the verse before (the same text), written as empty verses; the first here\n"},
        {"the same text in the next chapter or book is no link",
         "$$$Acts 8:40\nAmen.\n$$$Acts 9:1\nAmen.\n$$$Romans 1:1\nAmen.\n",
         "Acts 8:40 @1 Amen.\nActs 9:1 @3 Amen.\nRomans 1:1 @5 Amen.\n"},
        {"empty verses and texts apart are no links",
         "$$$Jude 1:1\n\n$$$Jude 1:2\n\n$$$Jude 1:3\nx\n$$$Jude 1:4\ny\n$$$Jude 1:5\nx\n",
         "Jude 1:1 @1 \nJude 1:2 @3 \nJude 1:3 @5 x\nJude 1:4 @7 y\nJude 1:5 @9 x\n"},
        {"a range of verses in one key is a bridge; a line that ends in a backslash goes on",
         "$$$Acts 19:40-41\nA to rzek\xC5\x82szy, \\\nrozpu\xC5\x9B" "ci\xC5\x82\n$$$Acts 20:1\na\n",
         "Acts 19:40-41 @1 A to rzek\xC5\x82szy, rozpu\xC5\x9B" "ci\xC5\x82\nActs 20:1 @4 a\n"},
        {"a range going back", "$$$Acts 19:41-40\n",
         "refused @1: the key \"Acts 19:41-40\" names no verse (as in $$$Matthew 1:1)\n"},
        {"a whole chapter", "$$$Exodus 1\n", "refused @1: the key \"Exodus 1\" names no verse (as in $$$Matthew 1:1)\n"},
        {"a key after a heading's text", "$$$Matthew 1:0\n1\n$$$Matthew 1:1\na", "Matthew 1:1 @3 a\n"},
        {"text before the first key", "\nKsi\xC4\x99ga\n$$$Matthew 1:1\na\n",
         "refused @2: text before the first $$$ key: not an imp file\n"},
        {"a key that names no verse", "$$$Matthew 1:1\na\n$$$Matthew 1\nb\n",
         "Matthew 1:1 @1 a\nrefused @3: the key \"Matthew 1\" names no verse (as in $$$Matthew 1:1)\n"},
        {"a key with letters for a number", "$$$Matthew 1:a\n",
         "refused @1: the key \"Matthew 1:a\" names no verse (as in $$$Matthew 1:1)\n"},
        {"a key without a book", "$$$1:1\n", "refused @1: the key \"1:1\" names no verse (as in $$$Matthew 1:1)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text is the same for each piece size, so the way a source is cut up must
        // not show in the result, even where a cut parts a CR from its LF or the two bytes of a
        // letter.
        for (std::size_t piece : pieceSizes) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(readRendered(readImp, c.source, piece), c.expected);
        }
    }
}

}  // namespace
