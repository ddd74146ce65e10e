// The program on the corpus written out in each form: it writes the 27 book
// files, they hold the corpus's words, and its own --check passes them
// without a warning.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/corpus.h"
#include "tests/import/corpus_forms.h"
#include "tests/support/scratch_dir.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The program with arguments (quoted by the caller), in dir, its output kept in dir.
ProgramRun runProgram(const ScratchDir& dir, const std::string& arguments) {
    std::string command = "cd '" + dir.path().string() + "' && '" NTSEARCH_IMPORT_PROGRAM "' " + arguments +
                          " >run.out 2>run.err";
    int status = std::system(command.c_str());
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.readFile("run.out"), dir.readFile("run.err")};
    return run;
}

TEST(ProgramRoundTrip, EachFormImportsToTheCorpusWordsAndPassesCheck) {
    auto books = readCorpus(NTSEARCH_CORPUS_DIR);
    if (!books) GTEST_SKIP() << corpusNotFound();
    struct Case {
        const char* form;
        std::string source;  // the file or folder written
        bool bridge;
        const char* reported;  // what the report tells of the bridge or the linked verse
    } cases[] = {
        {"imp", "gdanska.imp", false, "Genesis 1,2: linked"},
        {"csv", "gdanska.csv", true, "Marek 1,2: verses 2 to 3"},
        {"osis", "gdanska.xml", true, "Marek 1,2: verses 2 to 3"},
        {"usfm", "usfm", true, "Marek 1,2: verses 2 to 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ScratchDir dir;
        std::string form = c.form;
        if (form == "imp") dir.writeFile(c.source, writeImp(*books));
        if (form == "csv") dir.writeFile(c.source, writeCsv(*books));
        if (form == "osis") dir.writeFile(c.source, writeOsis(*books));
        if (form == "usfm") {
            dir.makeDir(c.source);
            for (const auto& [name, bytes] : writeUsfm(*books)) dir.writeFile(c.source + "/" + name, bytes);
        }
        ProgramRun import = runProgram(dir, c.source + " nt");
        ASSERT_EQ(import.status, 0) << import.err;
        EXPECT_NE(import.err.find("form: " + form), std::string::npos) << import.err;
        EXPECT_NE(import.err.find(c.reported), std::string::npos) << import.err;
        auto imported = readCorpus(dir.at("nt"));
        ASSERT_TRUE(imported) << import.err;
        for (std::size_t b = 0; b < books->size(); ++b) {
            VerseTexts got;
            for (const CorpusVerse& v : (*imported)[b].verses) got[{v.chapter, v.verse}] = v.text;
            EXPECT_EQ(firstDifference((*books)[b].file, expectedVerses(*books, b, c.bridge), got), "");
        }
        ProgramRun check = runProgram(dir, "--check nt");
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_EQ(check.out.find(": warning:"), std::string::npos) << check.out;
        EXPECT_NE(check.out.find("27 book files checked: 0 faults, 0 warnings"), std::string::npos) << check.out;
    }
}

}  // namespace
