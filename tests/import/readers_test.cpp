// What every reader does alike: recognising the forms, the failed read,
// the verse that is too long.

#include <gtest/gtest.h>

#include <string>

#include "import/reader_steps.h"
#include "import/readers.h"
#include "tests/import/reader_support.h"
#include "tests/support/dos_error_print.h"
#include "tests/support/memory_streams.h"

namespace {

struct Form {
    const char* name;
    Reader reader;
    std::string source;  // two verses of Matthew 1
    // One verse that goes over maxVerseBytes, in the form's own syntax.
    std::string longVerse;
};

// One byte over the limit, in a single run without a line end. It has to stay above the forms
// table, which copies it while the file's globals are initialised in order.
const std::string oneMiB(maxVerseBytes + 1, 'a');

// Over 1 MiB in lines of 1000 bytes.
std::string manyLines() {
    std::string lines;
    // The <= adds one line beyond the quotient: for 1,048,576 bytes it makes 1049 lines, 1,049,000
    // bytes. The line ends are needed to get over the limit, as the letters alone come to
    // 1,047,951.
    for (std::size_t i = 0; i <= maxVerseBytes / 1000; ++i) lines += std::string(999, 'c') + "\n";
    return lines;
}

// Shared by all three tests, so a new form added here is covered by each. In the CSV entry the
// long verse is quoted, which keeps its line ends inside one field.
const Form forms[] = {
    {"imp", readImp, "$$$Matthew 1:1\nKsi\xC4\x99ga rodu\n$$$Matthew 1:2\nAbraham\n", "$$$Matthew 1:1\n" + manyLines()},
    {"csv", readCsv, "Book,Chapter,Verse,Text\nMatt,1,1,Ksi\xC4\x99ga rodu\nMatt,1,2,Abraham\n",
     "b,c,v,t\nMatt,1,1,\"" + manyLines() + "\"\n"},
    {"osis", readOsis,
     "<?xml version=\"1.0\"?>\n<osis><osisText><verse osisID=\"Matt.1.1\">Ksi\xC4\x99ga rodu</verse>\n"
     "<verse osisID=\"Matt.1.2\">Abraham</verse></osisText></osis>\n",
     "<osis><verse osisID=\"Matt.1.1\">" + oneMiB + "</verse></osis>"},
    {"usfm", readUsfm, "\\id MAT\n\\c 1\n\\v 1 Ksi\xC4\x99ga rodu\n\\v 2 Abraham\n",
     "\\id MAT\n\\c 1\n\\v 1 " + manyLines()},
};

TEST(Readers, RecogniseTheFormFromTheHead) {
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        auto form = recogniseForm(f.source);
        ASSERT_TRUE(form);
        EXPECT_EQ(formName(*form), f.name);
        // A byte order mark, an empty line and leading spaces must not change the answer.
        EXPECT_EQ(recogniseForm("\xEF\xBB\xBF\r\n  " + f.source), form);
    }
    struct Case {
        const char* name;
        std::string head;
        std::optional<SourceForm> form;
    } cases[] = {
        {"OSIS in its namespace after a comment and a doctype",
         "<?xml version=\"1.0\"?><!-- x --><!DOCTYPE osis>\n<osis:osis xmlns:osis=\"http://www.bibletechnologies.net/"
         "2003/OSIS/namespace\"><osisText>",
         SourceForm::Osis},
        {"another XML document", "<?xml version=\"1.0\"?><html><body>", std::nullopt},
        {"XML cut before its root", "<?xml version=\"1.0\"?>", std::nullopt},
        {"a CSV header with semicolons and quotes", "\"b\";\"c\";\"v\";\"t\"\r\n40;1;1;a", SourceForm::Csv},
        {"a CSV header cut short", "Book,Chapter,Verse", std::nullopt},
        {"a book file of the editions", "EWANGELIA\r\n\r\nROZDZIA\x9D 1\r\n1 Ksi\xA9ga", std::nullopt},
        {"\\ide is not \\id", "\\ide UTF-8\n", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional is an expected answer too: a head that is cut short or belongs to
        // something else must not be taken for the nearest form.
        EXPECT_EQ(recogniseForm(c.head), c.form);
    }
}

TEST(Readers, AFailedReadIsTheSourcesError) {
    // Drops whatever is handed on before the failure, as only the exception matters here.
    struct NoSink : VerseSink {
        void verse(VerseRecord&&) override {}
        void notice(const SourcePlace&, std::string) override {}
        void colophon(const SourcePlace&) override {}
    } sink;
    for (const Form& f : forms) {
        // Once at the very first read and once half way through, when the reader is already inside
        // its source; served 4 bytes at a time, the source needs several reads to get there.
        for (std::size_t failAt : {std::size_t{0}, f.source.size() / 2}) {
            SCOPED_TRACE(std::string(f.name) + " failing at " + std::to_string(failAt));
            MemorySource failing(f.source, 4, failAt, DosError::DriveNotReady);
            try {
                f.reader(failing, "gdanska.src", sink);
                ADD_FAILURE() << "no failure";
            } catch (const DosFailure& failure) {
                EXPECT_EQ(failure.error, DosError::DriveNotReady);
                // The error has to carry the file name passed to the reader, since the source
                // itself was never given one.
                EXPECT_NE(failure.place.find("gdanska.src"), std::string::npos);
            }
        }
    }
}

TEST(Readers, RefuseAVerseOverOneMiB) {
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        std::string got = readRendered(f.reader, f.longVerse);
        // The refusal must be the first line, so no part of the long verse was handed on before
        // it. The printed text is cut to 200 characters because a reader that wrongly accepts the
        // verse would render over a mebibyte.
        EXPECT_TRUE(got.starts_with("refused @")) << got.substr(0, 200);
        // Built with an empty place because only the message is compared; the line number differs
        // from form to form.
        EXPECT_NE(got.find(": " + overVerseLimit({}).message + "\n"), std::string::npos) << got.substr(0, 200);
    }
}

}  // namespace
