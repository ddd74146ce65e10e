// The forms search as a whole program in a pseudo-terminal: the sample's
// books with a forms index written for them, and without one.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <chrono>

#include "e2e_support.h"
#include "search/forms_index.h"

namespace {

namespace fs = std::filesystem;

// jezus with four of its forms; the stamps those of the books in dir as
// they stand.
void writeIndex(const fs::path& dir) {
    FormsIndex index;
    index.dictionaryVersion = "test";
    for (const char* form : {"jezus", "jezusa", "jezusie", "jezusowi"})
        index.forms[form] = {{"jezus", LemmaSource::Dictionary, ""}};
    for (const std::string& book : bookNames()) {
        struct stat info{};
        const fs::path file = dir / (book + ".txt");
        if (::stat(file.c_str(), &info) != 0) continue;
        index.books.push_back({book + ".txt", static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec});
    }
    writeBytes(dir / "slownik" / "formy.txt", formsIndexText(index));
}

const ChildSetup forms{{"--forms"}, {}, "", 80, 25};

std::string trimmed(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

TEST(FormsSearch, FindsEveryFormAndListsThemBelowTheCount) {
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        writeIndex(dir.path());
        TerminalHarness terminal(edition.program, dir.path(), forms);
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        EXPECT_EQ(trimmed(terminal.rowText(21)), std::string(edition.editionText) + " Wszystkie formy.");
        terminal.type("JEZUS\rwynik\r");
        ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) << terminal.screenText();
        const int countRow = summaryRow(terminal);
        ASSERT_EQ(countRow, 11) << terminal.screenText();
        // The final Enter is read on the row below the count.
        ASSERT_TRUE(terminal.waitForCursor(countRow + 1, 1)) << terminal.screenText();

        // The forms found, most frequent first, add up to the count.
        const std::string list = trimmed(terminal.rowText(countRow + 2));
        EXPECT_TRUE(list.starts_with("jezus ")) << list;
        long sum = 0;
        for (std::size_t at = list.find(' '); at != std::string::npos; at = list.find(' ', at + 1))
            if (std::isdigit(static_cast<unsigned char>(list[at + 1]))) sum += std::stol(list.substr(at + 1));
        EXPECT_EQ(sum, shownCount(terminal)) << list;

        terminal.type("\r");
        EXPECT_EQ(terminal.waitExit(), 0);
        std::string error;
        const std::vector<ReferenceBlock> blocks =
            readReferenceList(readBytes(dir.path() / "slownik/dat/wynik.dat"), error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].phrase, "JEZUS (jezus, jezusa, jezusie, jezusowi)");
        EXPECT_EQ(static_cast<long>(blocks[0].references.size()), sum);
        EXPECT_EQ(fs::exists(dir.path() / "slownik/wrs/wynik.wrs"), edition.writesContext);
        if (edition.writesContext) {
            const std::string context = readBytes(dir.path() / "slownik/wrs/wynik.wrs");
            for (const std::string& verse : versesOf(blocks[0].references))
                EXPECT_NE(context.find(verse + "\r\n"), std::string::npos) << verse;
        }
    }
}

// A folder without an index, and one whose books are copies that did not
// keep their times: the line that says so, the error stop, the status, and
// no result file.
TEST(FormsSearch, AMissingOrStaleIndexEndsTheRunBeforeAnyQuestion) {
    struct Case {
        const char* name;
        bool index;
        int status;
        std::string line, stop;
    };
    const Case cases[] = {
        {"no index", false, 2, "Brak indeksu form: uruchom ntsearch-import --index .",
         "Runtime error 002 at open slownik\\formy.txt."},
        {"a book whose time is not the one the index holds, as a copy without -p makes it", true, 13,
         "Indeks form nieaktualny: uruchom ntsearch-import --index .",
         "Runtime error 013 at check slownik\\formy.txt."},
    };
    for (const EditionInfo& edition : bothEditions()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edition.name) + ", " + c.name);
            ScratchDir dir;
            prepareWorkDir(dir.path(), sampleDir());
            if (c.index) {
                writeIndex(dir.path());
                const fs::path book = dir.path() / "Marek.txt";
                fs::last_write_time(book, fs::last_write_time(book) - std::chrono::hours(24));
            }
            TerminalHarness terminal(edition.program, dir.path(), forms);
            EXPECT_EQ(terminal.waitExit(), c.status);
            EXPECT_EQ(trimmed(terminal.rowText(1)), c.line) << terminal.screenText();
            EXPECT_EQ(trimmed(terminal.rowText(2)), c.stop) << terminal.screenText();
            EXPECT_TRUE(fs::is_empty(dir.path() / "slownik/dat"));
            EXPECT_TRUE(fs::is_empty(dir.path() / "slownik/wrs"));
        }
    }
}

}  // namespace
