// One short text written in each form, with the markup the form carries,
// and imported: every form gives the same book files, its colophons dropped
// and counted, and the report places a character at the line that holds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "import/importer.h"
#include "import/place_text.h"
#include "import/readers.h"
#include "tests/import/reader_support.h"
#include "tests/support/memory_streams.h"

namespace {

// Titus 1,1-2 and Philemon 1,1-2, each epistle with its colophon after its
// last verse in the forms that can mark one. Philemon 1,1 runs over two
// lines, DASH (an en dash) on the second.
struct FormText {
    const char* form;
    Reader reader;
    // Handed to the reader and to finish, and expected again at the head of each place the
    // messages name.
    const char* file;
    std::string source;
    std::uint64_t dashLine;
    // False for the CSV, whose four columns have no way to mark a colophon; its source leaves both
    // out.
    bool colophons;
};

// The order matters: the first test takes forms[3], the CSV, as the measure for the others,
// because it holds the bare verses without notes, titles or colophons. A form added before it
// would shift that index. Each source must contain DASH exactly once, as the report is expected to
// count one replacement.
const FormText forms[] = {
    {"imp", readImp, "src.imp",
     "$$$Titus 1:1\n"
     "Paweł, sługa Boży, a apostoł Jezusa Chrystusa, według wiary wybranych Bożych\n"
     "$$$Titus 1:2\n"
     "Ku nadziei żywota wiecznego, który obiecał Bóg.<note>Albo: 1,2</note>\n"
     "<div type=\"colophon\" osisID=\"Titus.c\">Do Tytusa, pisany z Nikopolis Macedońskiej.</div>\n"
     "$$$Philemon 1:0\n"
     "<title>List 1</title>\n"
     "$$$Philemon 1:1\n"
     "Paweł, więzień Jezusa Chrystusa, i Tymoteusz brat,\n"
     "Filemonowi miłemu DASH i pomocnikowi naszemu,\n"
     "$$$Philemon 1:2\n"
     "I Appi miłej, i Archipowi, i zborowi, który jest w domu twoim.\n"
     "<div type=\"colophon\" osisID=\"Phlm.c\">Do Filemona pisany z Rzymu przez Onezyma sługę.</div>\n",
     10, true},
    {"osis", readOsis, "src.xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\"><osisText osisIDWork=\"X\">\n"
     "<div type=\"book\" osisID=\"Titus\"><chapter osisID=\"Titus.1\">\n"
     "<verse osisID=\"Titus.1.1\">Paweł, sługa Boży, a apostoł Jezusa Chrystusa, według wiary wybranych Bożych</verse>\n"
     "<verse osisID=\"Titus.1.2\">Ku nadziei żywota wiecznego, który obiecał Bóg.<note>Albo: 1,2</note>\n"
     "<div type=\"colophon\" osisID=\"Titus.c\">Do Tytusa, pisany z Nikopolis Macedońskiej.</div></verse>\n"
     "</chapter></div>\n"
     "<div type=\"book\" osisID=\"Phlm\"><chapter osisID=\"Phlm.1\"><title>List 1</title>\n"
     "<verse sID=\"Phlm.1.1\" osisID=\"Phlm.1.1\"/>Paweł, więzień Jezusa Chrystusa, i Tymoteusz brat,\n"
     "Filemonowi miłemu DASH i pomocnikowi naszemu,<verse eID=\"Phlm.1.1\"/>\n"
     "<verse sID=\"Phlm.1.2\" osisID=\"Phlm.1.2\"/>I Appi miłej, i Archipowi, i zborowi, który jest w domu "
     "twoim.<verse eID=\"Phlm.1.2\"/>\n"
     "<div type=\"colophon\" osisID=\"Phlm.c\">Do Filemona pisany z Rzymu przez Onezyma sługę.</div>\n"
     "</chapter></div></osisText></osis>\n",
     10, true},
    {"usfm", readUsfm, "src.usfm",
     "\\id TIT\n"
     "\\c 1\n"
     "\\p\n"
     "\\v 1 Paweł, sługa Boży, a apostoł Jezusa Chrystusa, według wiary wybranych Bożych\n"
     "\\v 2 Ku nadziei żywota wiecznego, który obiecał Bóg.\\f + \\fr 1,2 \\ft Albo\\f*\n"
     "\\cls Do Tytusa, pisany z Nikopolis Macedońskiej.\n"
     "\\id PHM\n"
     "\\c 1\n"
     "\\s1 List 1\n"
     "\\p\n"
     "\\v 1 Paweł, więzień Jezusa Chrystusa, i Tymoteusz brat,\n"
     "Filemonowi miłemu DASH i pomocnikowi naszemu,\n"
     "\\v 2 I Appi miłej, i Archipowi, i zborowi, który jest w domu twoim.\n"
     "\\cls Do Filemona pisany z Rzymu przez Onezyma sługę.\n",
     12, true},
    {"csv", readCsv, "src.csv",
     "Book,Chapter,Verse,Text\n"
     "56,1,1,\"Paweł, sługa Boży, a apostoł Jezusa Chrystusa, według wiary wybranych Bożych\"\n"
     "56,1,2,\"Ku nadziei żywota wiecznego, który obiecał Bóg.\"\n"
     "57,1,1,\"Paweł, więzień Jezusa Chrystusa, i Tymoteusz brat,\n"
     "Filemonowi miłemu DASH i pomocnikowi naszemu,\"\n"
     "57,1,2,\"I Appi miłej, i Archipowi, i zborowi, który jest w domu twoim.\"\n",
     5, false},
};

// The source with DASH as the given character.
std::string withDash(const std::string& source, const std::string& dash) {
    std::string out = source;
    // Only the first DASH is replaced, and a source without one makes replace throw
    // std::out_of_range. The characters put in hold no line end, so dashLine stays true.
    out.replace(out.find("DASH"), 4, dash);
    return out;
}

ImportedBooks imported(const FormText& f, const std::string& source) {
    // Pieces of 7 bytes are shorter than the markers and most words, so these are cut between
    // reads in all the forms.
    MemorySource bytes(source, 7);
    // The importer is the sink the reader fills, and finish gives the books only after the reader
    // has returned. A new one for each call keeps one form's verses and counts out of the next. An
    // ImportRefused passes through to the caller.
    Importer importer({});
    f.reader(bytes, f.file, importer);
    return importer.finish(f.file);
}

bool reported(const ImportedBooks& books, const std::string& line) {
    // Compares whole lines, so a count of 2 is not found in a line that says 21.
    return std::find(books.report.begin(), books.report.end(), line) != books.report.end();
}

// Places in ImportedBooks::files, counted from 0 in canonical order. The CSV numbers its books
// from 40 for Matthew, so its 56 and 57 are 16 and 17 here.
constexpr std::size_t titus = 16, philemon = 17;

TEST(FormsAgree, EveryFormGivesTheSameBooksItsColophonsDroppedAndCounted) {
    const ImportedBooks expected = imported(forms[3], withDash(forms[3].source, "\xE2\x80\x93"));
    // Both files must be there before they are dereferenced below, so a missing one ends the test.
    ASSERT_TRUE(expected.files[titus]);
    ASSERT_TRUE(expected.files[philemon]);
    // What a colophon holds, in code page 852; no verse holds it.
    for (const char* word : {"Nikopolis", "Rzymu", "Onezyma"}) {
        // These words are plain ASCII, which has the same bytes in code page 852, so they can be
        // searched for without conversion.
        EXPECT_EQ(expected.files[titus]->find(word), std::string::npos) << word;
        EXPECT_EQ(expected.files[philemon]->find(word), std::string::npos) << word;
    }
    // Words from the last verse of each epistle, next to where the other forms put the colophon:
    // the checks above would also pass on a text that had lost its end.
    EXPECT_NE(expected.files[titus]->find("wiecznego"), std::string::npos);
    EXPECT_NE(expected.files[philemon]->find("twoim."), std::string::npos);
    for (const FormText& f : forms) {
        SCOPED_TRACE(f.form);
        const ImportedBooks books = imported(f, withDash(f.source, "\xE2\x80\x93"));
        for (std::size_t b = 0; b < books.files.size(); ++b) {
            SCOPED_TRACE(b);
            // All the books are compared, not just the two: a form that puts a verse into some
            // other book fails here.
            EXPECT_EQ(books.files[b], expected.files[b]);
        }
        // The equality works both ways: the forms with colophons must report two, and the CSV must
        // not have that line.
        EXPECT_EQ(reported(books, "colophons dropped: 2"), f.colophons) << ::testing::PrintToString(books.report);
        EXPECT_TRUE(reported(books, std::string("U+2013 (\xE2\x80\x93) replaced by - 1 time, first at ") + f.file + ":" +
                                        std::to_string(f.dashLine) + ": Filemona 1,1"))
            << ::testing::PrintToString(books.report);
    }
}

TEST(FormsAgree, ARefusedCharacterIsPlacedAtItsLine) {
    for (const FormText& f : forms) {
        SCOPED_TRACE(f.form);
        try {
            imported(f, withDash(f.source, "\xE2\x82\xAC"));
            // Reached only when the import came through, since a refusal leaves the try block at
            // the call above.
            ADD_FAILURE() << "not refused";
        } catch (const ImportRefused& refusal) {
            // The euro sign has no place in code page 852, so it cannot be replaced as the dash
            // was. The full message is compared, and its line is that of the character: for the
            // CSV 5, not the 4 where the row begins.
            EXPECT_EQ(refusalText(refusal), std::string(f.file) + ":" + std::to_string(f.dashLine) +
                                                ": Filemona 1,1: U+20AC (\xE2\x82\xAC) is not in code page 852, "
                                                "which the book files are in: replace it in the source");
        }
    }
}

}  // namespace
