#include <gtest/gtest.h>

#include <string>

#include "import/readers.h"
#include "tests/import/reader_support.h"
#include "tests/support/memory_streams.h"

namespace {

// Three lines, each ended by a line break: a row that adds a line to head, or takes one away,
// shifts the lines expected after each @. The title of the work stands outside the verses and must
// not reach the result.
const std::string head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\">\n"
    "<osisText osisIDWork=\"PolGdanska\"><header><work osisWork=\"PolGdanska\"><title>Biblia 1881</title></work></header>\n";
// Closes the two elements head leaves open. The row that is cut short leaves it off, so that the
// source ends inside a verse.
const std::string tail = "</osisText></osis>\n";

// A verse is handed on when it ends but placed where it starts, so a notice or colophon met inside
// it comes before it in the expected text. Text outside verses is dropped. A verse milestone left
// open ends at the next verse or at the end of its chapter: in Matthew 5 the first ends where 5:2
// starts and the second where the chapter closes, so the x of chapter 6 belongs to none.
TEST(OsisReader, HandsOnVersesWithTheirMarkupRemoved) {
    struct Case {
        const char* name;
        // A colophon as a container ends with its own div, not with one nested in it. Between
        // milestones it ends at the div whose eID matches: for c1 the div with eID x does not end
        // it, so \"ymian\" goes too and d is kept. One left open ends with its verse, so Romans
        // 17:2 keeps its f. Unknown elements inside a colophon give no notice.
        std::string source;
        std::string expected;
    } cases[] = {
        {"verse containers in chapters in a book",
         head + "<div type=\"book\" osisID=\"Matt\"><title>Ewangelia</title><chapter osisID=\"Matt.1\">\n"
                "<verse osisID=\"Matt.1.1\">Ksi\xC4\x99ga rodu</verse>\n"
                "<verse osisID=\"Matt.1.2\">Abraham\nspłodził</verse></chapter></div>\n" + tail,
         "Matt 1:1 @5 Ksi\xC4\x99ga rodu\nMatt 1:2 @6 Abraham spłodził\n"},
        {"notes, titles and the references in notes go with their content; words and the rest stay",
         head + "<verse osisID=\"Matt.1.1\"><title type=\"section\">Rodow\xC3\xB3" "d 1</title>"
                "<w lemma=\"strong:G976\" morph=\"N\">Ksi\xC4\x99ga</w><note type=\"crossReference\">"
                "<reference osisRef=\"Gen.5.1\">Rdz 5,1</reference> 2</note> <transChange type=\"added\">rodu</transChange> "
                "<q who=\"Jesus\"><hi type=\"italic\">Jezusa</hi></q> <divineName>Pana</divineName> <seg>x</seg>"
                "<milestone type=\"x-p\"/> <reference osisRef=\"Gen.1.1\">tam</reference></verse>\n" + tail,
         "Matt 1:1 @4 Ksi\xC4\x99ga rodu Jezusa Pana x tam\n"},
        {"lines, line groups, paragraphs and line breaks are a space",
         head + "<verse osisID=\"Luke.1.46\">a<lb/>b<lg><l>c</l><l>d</l></lg><p>e</p>f</verse>\n" + tail,
         "Luke 1:46 @4 a b c d e f\n"},
        {"milestones: a verse runs from its start to its end; text between verses goes",
         head + "<chapter sID=\"Matt.5\" osisID=\"Matt.5\"/><p><verse sID=\"Matt.5.1\" osisID=\"Matt.5.1\"/>a</p>\n"
                "<p>b<verse eID=\"Matt.5.1\"/><title>B\xC5\x82ogos\xC5\x82" "awie\xC5\x84stwa</title> nic "
                "<verse sID=\"Matt.5.2\" osisID=\"Matt.5.2\"/>c<verse eID=\"Matt.5.2\"/></p><chapter eID=\"Matt.5\"/>\n" +
                tail,
         "Matt 5:1 @4 a b\nMatt 5:2 @5 c\n"},
        {"a milestone verse left open ends at the next verse or its chapter's end",
         head + "<chapter osisID=\"Matt.5\"><verse sID=\"Matt.5.1\" osisID=\"Matt.5.1\"/>a\n"
                "<verse sID=\"Matt.5.2\" osisID=\"Matt.5.2\"/>b</chapter><chapter osisID=\"Matt.6\">x</chapter>\n"
                "<chapter sID=\"Matt.7\" osisID=\"Matt.7\"/><verse sID=\"Matt.7.1\" osisID=\"Matt.7.1\"/>c"
                "<chapter eID=\"Matt.7\"/>y\n" + tail,
         "Matt 5:1 @4 a\nMatt 5:2 @5 b\nMatt 7:1 @6 c\n"},
        {"a division that is no book does not end a verse",
         head + "<verse sID=\"Matt.5.1\" osisID=\"Matt.5.1\"/>a<div type=\"paragraph\">b</div>c"
                "<verse eID=\"Matt.5.1\"/>\n" + tail,
         "Matt 5:1 @4 a b c\n"},
        {"a bridge names its verses in one osisID",
         head + "<verse osisID=\"Acts.19.40 Acts.19.41\">a</verse><verse sID=\"x\" osisID=\"Rom.16.25 Rom.16.26 "
                "Rom.16.27\"/>b<verse eID=\"x\"/>\n" + tail,
         "Acts 19:40-41 @4 a\nRom 16:25-27 @4 b\n"},
        {"a work before the book and a part after the verse",
         head + "<verse osisID=\"PolGdanska:Matt.1.1!a\">a</verse>\n" + tail, "Matt 1:1 @4 a\n"},
        {"an empty verse", head + "<verse osisID=\"Acts.19.41\"/>\n" + tail, "Acts 19:41 @4 \n"},
        {"other elements inside verses named once at their line, their text kept; outside verses nothing",
         head + "<zz>x</zz><verse osisID=\"Matt.1.1\"><zz>a</zz>\n<zz>b</zz> <yy>c</yy></verse>\n"
                "<verse osisID=\"Matt.1.2\"><foreign>d</foreign> <name>e</name></verse>\n" + tail,
         "notice @4: element <zz> unknown: kept as text\nnotice @5: element <yy> unknown: kept as text\n"
         "Matt 1:1 @4 a b c\nMatt 1:2 @6 d e\n"},
        {"a colophon goes, in a verse or after it, as a container or between milestones",
         head + "<chapter osisID=\"Rom.16\"><verse osisID=\"Rom.16.26\">a<div type=\"colophon\">Do\n<hi>Rzymian</hi>"
                "<div type=\"x\">1</div></div> b</verse>\n"
                "<verse sID=\"Rom.16.27\" osisID=\"Rom.16.27\"/>c <div type=\"colophon\" sID=\"c1\"/>Do <zz>Rz</zz>"
                "<div eID=\"x\"/>ymian<div type=\"colophon\" eID=\"c1\"/>d<verse eID=\"Rom.16.27\"/>\n"
                "<div type=\"colophon\" osisID=\"Rom.c\">Do Rzymian 2</div></chapter>\n"
                "<chapter osisID=\"Rom.17\"><verse sID=\"Rom.17.1\" osisID=\"Rom.17.1\"/>e"
                "<div type=\"colophon\" sID=\"c2\"/>Do<verse eID=\"Rom.17.1\"/><verse osisID=\"Rom.17.2\">f</verse>"
                "</chapter>\n" + tail,
         "colophon @4\nRom 16:26 @4 a b\ncolophon @6\nRom 16:27 @6 c d\ncolophon @7\ncolophon @8\nRom 17:1 @8 e\n"
         "Rom 17:2 @8 f\n"},
        {"a prefixed namespace",
         "<osis:osis xmlns:osis=\"http://www.bibletechnologies.net/2003/OSIS/namespace\">"
         "<osis:verse osisID=\"Matt.1.1\">a<osis:note>1</osis:note></osis:verse></osis:osis>",
         "Matt 1:1 @1 a\n"},
        {"a declared encoding is read as such",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<osis><verse osisID=\"Matt.1.1\">k\xF3t</verse></osis>",
         "Matt 1:1 @2 k\xC3\xB3t\n"},
        {"entities and character references",
         "<osis><verse osisID=\"Matt.1.1\">&quot;a&quot; &#x201E;b&#8221;</verse></osis>",
         "Matt 1:1 @1 \"a\" \xE2\x80\x9E" "b\xE2\x80\x9D\n"},
        {"another root", "<?xml version=\"1.0\"?>\n<html><verse osisID=\"Matt.1.1\">a</verse></html>",
         "refused @2: the root element is <html>, not <osis>: not OSIS\n"},
        {"not well formed, at its line",
         head + "<verse osisID=\"Matt.1.1\">a</verse>\n<verse osisID=\"Matt.1.2\">b</p>\n" + tail,
         "Matt 1:1 @4 a\nrefused @5 Matt 1:2: XML error: mismatched tag\n"},
        {"cut short", head + "<verse osisID=\"Matt.1.1\">a", "refused @4 Matt 1:1: XML error: no element found\n"},
        {"not XML at all", "$$$Matthew 1:1\n", "refused @1: XML error: not well-formed (invalid token)\n"},
        {"a verse without an osisID", head + "<verse n=\"1\">a</verse>" + tail,
         "refused @4: a verse without an osisID\n"},
        {"an osisID that names no verse", head + "<verse osisID=\"Matt.1\">a</verse>" + tail,
         "refused @4: the osisID \"Matt.1\" names no verse (as in Matt.1.1)\n"},
        {"a bridge over two chapters", head + "<verse osisID=\"Matt.1.25 Matt.2.1\">a</verse>" + tail,
         "refused @4: the osisID \"Matt.1.25 Matt.2.1\" names no run of verses in one chapter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cutting the source elsewhere, even inside a tag, an entity or a letter of two bytes,
        // must change neither the text nor the line numbers.
        for (std::size_t piece : pieceSizes) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(readRendered(readOsis, c.source, piece), c.expected);
        }
    }
}

// A refusal of the importer's while the parse runs comes out as it was thrown.
TEST(OsisReader, PassesOnTheSinksRefusal) {
    // Stands in for the importer, which refuses a verse while the reader is still at work.
    struct RefusingSink : VerseSink {
        void verse(VerseRecord&& record) override {
            // Only verse 2 is refused: verse 1 shows that the parse was under way, and verse 3 is
            // left to read if the reader were to go on after the refusal.
            if (record.place.verse == 2) throw ImportRefused{record.place, "verse 2 comes twice"};
        }
        // The source holds no unknown element and no colophon, so these two have nothing to do.
        void notice(const SourcePlace&, std::string) override {}
        void colophon(const SourcePlace&) override {}
    } sink;
    std::string source = head + "<verse osisID=\"Matt.1.1\">a</verse>\n<verse osisID=\"Matt.1.2\">b</verse>\n"
                                "<verse osisID=\"Matt.1.3\">c</verse>" + tail;
    MemorySource bytes(source);
    try {
        readOsis(bytes, "src.xml", sink);
        // Reached if readOsis swallowed the exception and returned. FAIL then ends the test.
        FAIL() << "no refusal";
    } catch (const ImportRefused& refused) {
        // Catching the type is not enough: the message and the line must be those the sink threw,
        // not an XML error put in their place.
        EXPECT_EQ(refused.message, "verse 2 comes twice");
        EXPECT_EQ(refused.place.line, 5u);
    }
}

}  // namespace
