/*
 * Runs marked verse text through a TagReader and compares the text left behind, along with the
 * notices and colophons told to a recording sink. The reader changes the record in place, so the
 * result is read from the record, while the sink holds only what was reported on the way. Most
 * cases sit in tables and go through a helper that sets nothing but the text. The last test builds
 * its record line by line instead, because it checks which source line each character and report
 * is traced to.
 */
#include "import/tag_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/import/reader_support.h"

namespace {

// Keeps the reports in the order they arrive; messages and noticeLines grow together, so the same
// index in both belongs to one notice.
class NoticeList : public VerseSink {
public:
    // Nothing to keep here: removeMarkup is given the record itself, and the tests look at that.
    void verse(VerseRecord&&) override {}
    void notice(const SourcePlace& place, std::string message) override {
        messages.push_back(std::move(message));
        noticeLines.push_back(place.line);
    }
    void colophon(const SourcePlace& place) override { colophonLines.push_back(place.line); }
    std::vector<std::string> messages;
    std::vector<std::uint64_t> noticeLines;
    std::vector<std::uint64_t> colophonLines;
};

// The plain text of marked text that stands on one line.
std::string plain(TagReader& reader, std::string_view marked, VerseSink& sink) {
    // No line is marked in this record, so tests that use the helper compare messages and counts,
    // not line numbers.
    VerseRecord entry;
    entry.text = marked;
    reader.removeMarkup(entry, sink);
    return entry.text;
}

// The reader is not told which form it gets, so OSIS, ThML, GBF and HTML names must all be known
// to one reader. Text made from entities is not read again as markup: "&lt;d&gt;" ends as the
// visible "<d>".
TEST(TagReader, RemovesTheMarkupOfEachOfTheThreeForms) {
    struct Case {
        const char* name;
        const char* marked;
        const char* plain;
    } cases[] = {
        {"OSIS note with digits goes with its content",
         "Ksi\xC4\x99ga<note type=\"study\">Or: 1:1 <reference osisRef=\"Gen.5.1\">Gen 5:1</reference></note> rodu",
         "Ksi\xC4\x99ga rodu"},
        {"OSIS Strong's numbers are attributes; the word stays",
         "<w lemma=\"strong:G976\" morph=\"robinson:N-NSF\">Ksi\xC4\x99ga</w> <w lemma=\"strong:G1078\">rodu</w>",
         "Ksi\xC4\x99ga rodu"},
        {"OSIS heading", "<title type=\"section\">Rodow\xC3\xB3" "d 1</title>Abraham", "Abraham"},
        {"nested notes close one by one", "a<note>x<note>1</note>2</note>b", "ab"},
        {"an empty note has no content", "a<note n=\"1\"/>b", "ab"},
        {"a prefixed name", "a<osis:note>1</osis:note>b", "ab"},
        {"line and paragraph tags are a space", "a<br/>b<p>c</p>d<lg><l>e</l></lg><lb/>f<CM>g<CL>h",
         "a b c d e f g h"},
        {"HTML names in capitals", "a<BR>b<P>c", "a b c"},
        {"ThML scripture reference and Strong's sync",
         "Jezus<sync type=\"Strongs\" value=\"G2424\"/> rzek\xC5\x82<scripRef passage=\"Mt 1:1\">Mt 1,1</scripRef>",
         "Jezus rzek\xC5\x82"},
        {"ThML italics keep their text", "<i>doda</i>ne <font color=\"red\">s\xC5\x82owa</font>",
         "dodane s\xC5\x82owa"},
        {"GBF footnote and title go, Strong's and italics go, their text stays",
         "<TS>Tytu\xC5\x82 3<Ts>Na pocz\xC4\x85tku<WH7225> <FI>by\xC5\x82o<Fi><RF>albo 2<Rf> S\xC5\x82owo",
         "Na pocz\xC4\x85tku by\xC5\x82o S\xC5\x82owo"},
        {"entities by name and by number",
         "a&nbsp;b &quot;c&quot; &amp; &lt;d&gt; &#x201E;e&#8221; &hellip;",
         "a\xC2\xA0" "b \"c\" & <d> \xE2\x80\x9E" "e\xE2\x80\x9D \xE2\x80\xA6"},
        {"an unknown entity and a bare ampersand stay as text", "&bogus; & &#; &#xZZ;", "&bogus; & &#; &#xZZ;"},
        {"a '<' that opens no tag is text", "a < b <3 c<", "a < b <3 c<"},
        {"an unclosed tag is text", "a <w lemma=\"x", "a <w lemma=\"x"},
        {"a '>' inside a quoted attribute", "<w gloss=\"a>b\">word</w>", "word"},
        {"comments and declarations go", "a<!-- 1:1 -->b<?pi x?>c", "abc"},
        {"line ends and tabs are spaces", "a\nb\tc", "a b c"},
    };
    // A reader remembers the unknown tags it has named, so a fresh one for each case keeps the
    // cases independent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TagReader reader;
        NoticeList sink;
        // Runs of spaces are collapsed before comparing: "</l></lg><lb/>" between e and f may
        // leave several spaces, and the table expects one. A missing space still shows, as "ef".
        EXPECT_EQ(collapsed(plain(reader, c.marked, sink)), c.plain);
        EXPECT_EQ(sink.messages, std::vector<std::string>{});
        EXPECT_EQ(sink.colophonLines, std::vector<std::uint64_t>{});
    }
}

// The second call uses the same reader, which shows that its memory outlasts one entry: <zz>
// occurs in both calls, yet two messages are expected in all, one for <zz> and one for <yy>.
TEST(TagReader, NamesEachUnknownTagOnce) {
    TagReader reader;
    NoticeList sink;
    EXPECT_EQ(plain(reader, "<zz>a</zz> <yy/>b", sink), "a b");
    EXPECT_EQ(plain(reader, "<zz>c</zz>", sink), "c");
    // Must stop the test on a wrong count, since the next lines index both messages.
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_NE(sink.messages[0].find("<zz>"), std::string::npos);
    EXPECT_NE(sink.messages[1].find("<yy>"), std::string::npos);
}

// Ends are matched, not just found. In the container case the inner </div> closes only the inner
// division, so "Koryntu." is dropped too; between milestones, eID "x" does not end the colophon
// begun with sID "c1". A colophon inside a note goes with the note and is not counted.
TEST(TagReader, DropsAndCountsColophons) {
    struct Case {
        const char* name;
        const char* marked;
        const char* plain;
        std::size_t colophons;
    } cases[] = {
        {"a container, with markup and a division inside",
         "Amen.<div type=\"colophon\" osisID=\"Rom.c\">Do <hi>Rzymian</hi> pisany<div type=\"x\">z</div> "
         "Koryntu.</div>",
         "Amen.", 1},
        {"a pair of milestones, other milestones between",
         "Amen. <div type=\"colophon\" sID=\"c1\"/>Do <div eID=\"x\"/>Rzymian<div eID=\"c1\" type=\"colophon\"/> "
         "a",
         "Amen. a", 1},
        {"a start milestone never ended runs to the end of the entry",
         "Amen.<div sID='c2' type='colophon'/>Do Rzymian", "Amen.", 1},
        {"two, one with a prefix", "a<div type=\"colophon\">x</div>b<osis:div type=\"colophon\">y</osis:div>c",
         "abc", 2},
        {"a note's division is the note's", "a<note>b<div type=\"colophon\">c</div>d</note>e", "ae", 0},
        {"a division of another type is a space", "a<div type=\"paragraph\">b</div>c", "a b c", 0},
        {"a type in another attribute's value is no type",
         "a<div n=\"type=colophon\">b</div>c", "a b c", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TagReader reader;
        NoticeList sink;
        EXPECT_EQ(collapsed(plain(reader, c.marked, sink)), c.plain);
        EXPECT_EQ(sink.colophonLines.size(), c.colophons);
        EXPECT_EQ(sink.messages, std::vector<std::string>{});
    }
}

// The lines of an entry, as the imp reader gathers them, come out as the
// plain text's: every character, notice and colophon at the line that holds it.
TEST(TagReader, KeepsTheLineOfEachCharacter) {
    // The entry's own line is 10 and its text starts at 11, so a position that wrongly fell back
    // to the entry's line would show.
    VerseRecord entry;
    entry.place.line = 10;
    const char* lines[] = {"<w lemma=\"strong:G1\">a</w><note>1", "2</note>b <zz", "x=\"y\">c</zz>",
                           "<div type=\"colophon\">d</div>"};
    for (std::uint64_t n = 0; n < 4; ++n) {
        // The line break is added before onLine, so it still belongs to the line it ends and the
        // new mark starts at the first character of the next.
        if (!entry.text.empty()) entry.text += '\n';
        entry.onLine(11 + n);
        entry.text += lines[n];
    }
    TagReader reader;
    NoticeList sink;
    reader.removeMarkup(entry, sink);
    // Stops here unless all three letters survived, as the searches below rely on finding them.
    // They search entry.text as it stands, not the collapsed copy, because the line marks refer to
    // its positions.
    ASSERT_EQ(collapsed(entry.text), "ab c");
    EXPECT_EQ(lineAt(entry.lines, entry.text.find('a'), 0), 11u);
    EXPECT_EQ(lineAt(entry.lines, entry.text.find('b'), 0), 12u);
    EXPECT_EQ(lineAt(entry.lines, entry.text.find('c'), 0), 13u);
    // A tag that spans lines is reported where it opens: 12, though its ">" is on 13.
    EXPECT_EQ(sink.noticeLines, std::vector<std::uint64_t>{12});
    EXPECT_EQ(sink.colophonLines, std::vector<std::uint64_t>{14});
}

}  // namespace
