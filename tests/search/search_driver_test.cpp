// The whole run of each edition on the in-memory console, in a scratch directory.

#include "search/search_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/swap_journal.h"
#include "console/keys.h"
#include "files/dos_file_system.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_console.h"
#include "tests/support/scratch_dir.h"

namespace {

// Each new content of one screen row, in order.
class RowLog : public NoScreen {
public:
    explicit RowLog(int y) : y_(y) {}
    void changed(const ScreenBuffer& screen) override {
        std::string text = screen.rowText(y_);
        if (rows.empty() || rows.back() != text) rows.push_back(text);
    }
    std::vector<std::string> rows;

private:
    int y_;
};

const std::string crlf = "\r\n";
const std::string contextHeaderLine = "{*************************}\r\n";

// "ROZDZIAŁ" in code page 852.
const std::string heading = "ROZDZIA\x9D";

const std::string mateusz = "EWANGELIA\r\n\r\n" + heading + " 1\r\n1 Jezus rzekl.\r\n2 A Jezus szedl.\r\n";
const std::string obj = "OBJAWIENIE\r\n\r\n" + heading + " 1\r\n1 Jezus Chrystus.\r\n\x1A";

std::string refText(const std::string& text) { return text + std::string(18 - text.size(), ' '); }

class SearchDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.makeDir("slownik/dat");
        dir.makeDir("slownik/wrs");
    }

    int run(Edition edition) {
        DosFileSystem files(dir.path().string());
        return SearchDriver(edition, console, files).run();
    }

    std::string row(int y) const { return trimmedRow(console.screen(), y); }

    ScratchDir dir;
    RowLog missingBookRow{15};
    ScriptedConsole console{missingBookRow};
};

// The whole screen as one text, row after row, so that a message that wrapped
// past column 80 can be found whole.
std::string screenText(const Console& console) {
    std::string text;
    for (int y = 1; y <= ScreenBuffer::rows; ++y) text += console.screen().rowText(y);
    return text;
}

TEST_F(SearchDriverTest, NoBookFilesGiveTwentySevenMessagesAndAnEmptyBlock) {
    console.type("Jezus\rwynik\r");
    EXPECT_EQ(run(Edition::Short), 0);

    std::vector<std::string> missing;
    for (const std::string& text : missingBookRow.rows)
        if (text.rfind("Brak ksiegi : ", 0) == 0) missing.push_back(text);
    // Each message wipes what is left of a longer one before it.
    const auto padded = [](std::string text) { return text + std::string(80 - text.size(), ' '); };
    ASSERT_EQ(missing.size(), 27u);
    EXPECT_EQ(missing[0], padded("Brak ksiegi : Mateusz"));
    EXPECT_EQ(missing[1], padded("Brak ksiegi : Marek"));
    EXPECT_EQ(missing.back(), padded("Brak ksiegi : Obj"));

    EXPECT_EQ(row(15), "Brak ksiegi : Obj");
    EXPECT_EQ(row(16), "Slowo to wystepuje w NT 0 razy");
    EXPECT_EQ(row(21), "Wersja skrocona.");
    EXPECT_EQ(row(1), "Jakiego wyrazenia szukac :  Jezus");
    EXPECT_EQ(console.screen().cell(29, 1).attr, Attr::Field);
    EXPECT_EQ(console.screen().cell(48, 1).attr, Attr::Field);
    EXPECT_EQ(console.screen().cell(49, 1).attr, Attr::Normal);
    EXPECT_EQ(dir.readFile("slownik/dat/wynik.dat"), "Jezus" + crlf + crlf + crlf);
}

TEST_F(SearchDriverTest, ShortEditionWritesReferencesAndShowsTheCount) {
    dir.writeFile("Mateusz.txt", mateusz);
    dir.writeFile("Obj.txt", obj);
    console.type("Jezus\rwynik\r");
    EXPECT_EQ(run(Edition::Short), 0);

    EXPECT_EQ(dir.readFile("slownik/dat/wynik.dat"),
              "Jezus" + crlf + refText("Mateusz.1,1") + refText("Mateusz.1,2") + refText("Obj.1,1") + crlf + crlf);
    EXPECT_FALSE(dir.hasFile("slownik/wrs/wynik.wrs"));
    // Obj was found: the summary follows its status line.
    EXPECT_EQ(row(10), "Ksiega : Obj");
    EXPECT_EQ(row(11), "Slowo to wystepuje w NT 3 razy");
    EXPECT_EQ(row(15), "Brak ksiegi : Judy");
}

TEST_F(SearchDriverTest, SummaryFollowsTheMissingBookLineWhenObjIsMissing) {
    dir.writeFile("Mateusz.txt", mateusz);
    console.type("Jezus\rwynik\r");
    EXPECT_EQ(run(Edition::Short), 0);
    EXPECT_EQ(row(16), "Slowo to wystepuje w NT 2 razy");
}

TEST_F(SearchDriverTest, ExtendedEditionWritesTheContextOfEachVerse) {
    dir.writeFile("Mateusz.txt", mateusz);
    dir.writeFile("Obj.txt", obj);
    console.type("Jezus\rwynik\r");
    EXPECT_EQ(run(Edition::Extended), 0);

    EXPECT_EQ(row(21), "Wersja rozszerzona.");
    EXPECT_EQ(dir.readFile("slownik/dat/wynik.dat"),
              "Jezus" + crlf + refText("Mateusz.1,1") + refText("Mateusz.1,2") + refText("Obj.1,1") + crlf + crlf);
    EXPECT_EQ(dir.readFile("slownik/wrs/wynik.wrs"),
              contextHeaderLine + "Jezus" + crlf + contextHeaderLine +                    //
                  refText("Mateusz.1,1") + crlf + "Jezus rzekl." + crlf + crlf +              //
                  refText("Mateusz.1,2") + crlf + "A Jezus szedl." + crlf + crlf +            //
                  refText("Obj.1,1") + crlf + "Jezus Chrystus." + crlf + crlf);
}

// The existing-file question and what each answer does to both files.
struct AnswerCase {
    const char* name;
    Edition edition;
    std::string keys;            // after the phrase and the first name
    std::string datName;         // the file that receives the new block
    std::string oldDat;          // content of wynik.dat before the run
    std::string expectedDat;     // content of datName after the run
};

// The screen as it was shown when the answer to the existing-file question
// was first awaited.
class QuestionShot : public NoScreen {
public:
    void present(const ScreenBuffer& screen) override {
        if (!shown && screen.rowText(3).starts_with("Taki plik juz istnieje. ")) shown = screen;
    }
    std::optional<ScreenBuffer> shown;
};

TEST_F(SearchDriverTest, ExistingFileQuestion) {
    const std::string block = "Jezus" + crlf + refText("Mateusz.1,1") + refText("Mateusz.1,2") + crlf + crlf;
    const std::string old = "old block" + crlf;
    const AnswerCase cases[] = {
        {"t appends", Edition::Short, "t", "wynik", old, old + block},
        {"T appends", Edition::Short, "T", "wynik", old, old + block},
        {"t cuts at a 26 near the end", Edition::Short, "t", "wynik", old + "\x1A" "tail", old + block},
        {"z empties", Edition::Short, "z", "wynik", old, block},
        {"other keys are ignored", Edition::Short, "xq\r\x1B" "Z", "wynik", old, block},
        {"n asks for another name, which is created new", Edition::Short, "ninny\r", "inny", old, block},
        {"an extended key counts as its two codes", Edition::Short, std::string("\0\x74", 2), "wynik", old,
         old + block},
        {"extended: t appends", Edition::Extended, "t", "wynik", old, old + block},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        scratch.makeDir("slownik/dat");
        scratch.makeDir("slownik/wrs");
        scratch.writeFile("Mateusz.txt", mateusz);
        scratch.writeFile("slownik/dat/wynik.dat", c.oldDat);
        scratch.writeFile("slownik/wrs/wynik.wrs", "old context" + crlf);
        QuestionShot shot;
        ScriptedConsole keys(shot);
        keys.type("Jezus\rwynik\r" + c.keys);
        DosFileSystem files(scratch.path().string());
        EXPECT_EQ(SearchDriver(c.edition, keys, files).run(), 0);
        EXPECT_EQ(scratch.readFile("slownik/dat/" + c.datName + ".dat"), c.expectedDat);
        if (c.datName != "wynik") {
            EXPECT_EQ(scratch.readFile("slownik/dat/wynik.dat"), c.oldDat);
        }

        const std::string question = trimmedRow(keys.screen(), 4);
        const std::string shortQuestion = "Czy dopisacac informacje o wyrazeniu do podanego pliku t/n/z";
        const std::string expectedQuestion = c.edition == Edition::Short ? shortQuestion : shortQuestion + " ?";
        EXPECT_EQ(question, expectedQuestion);
        EXPECT_EQ(keys.screen().rowText(3).substr(0, 24), "Taki plik juz istnieje. ");
        if (c.edition == Edition::Extended) {
            EXPECT_EQ(keys.screen().rowText(5).substr(0, 40), "   z - kasowanie starej zawartosci pliku");
        }

        // While the answer is awaited the cursor stands after the last text
        // of the question: the short edition ends its question without a
        // line end, the extended one after its hint on row 5.
        ASSERT_TRUE(shot.shown.has_value());
        const ScreenBuffer& asked = *shot.shown;
        EXPECT_EQ(trimmedRow(asked, 4), expectedQuestion);
        EXPECT_EQ(trimmedRow(asked, 5),
                  c.edition == Edition::Short ? "" : "   z - kasowanie starej zawartosci pliku");
        EXPECT_EQ(asked.cursorY(), c.edition == Edition::Short ? 4 : 5);
        EXPECT_EQ(asked.cursorX(), c.edition == Edition::Short ? 61 : 41);
    }
}

TEST_F(SearchDriverTest, EscapeAtTheNamePromptNamesTheFileWithExclamationMarks) {
    console.type("Jezus\r\x1B");
    EXPECT_EQ(run(Edition::Short), 0);
    EXPECT_EQ(dir.readFile("slownik/dat/!!!!!!!!!!.dat"), "Jezus" + crlf + crlf + crlf);
}

// An empty phrase is not searched for: the phrase field comes back, and
// nothing is asked or written until a phrase is typed.
TEST_F(SearchDriverTest, EmptyPhraseAsksForThePhraseAgain) {
    console.type("\r\rJezus\rwynik\r\r");
    EXPECT_EQ(run(Edition::Short), 0);
    std::string list = dir.readFile("slownik/dat/wynik.dat");
    EXPECT_EQ(list.substr(0, list.find(crlf)), "Jezus");
    EXPECT_EQ(trimmedRow(console.screen(), 1), "Jakiego wyrazenia szukac :  Jezus");
}

TEST_F(SearchDriverTest, OnlyEmptyPhrasesWriteNothing) {
    const std::size_t before = dir.entryCount();
    console.type("\r\r\r");
    EXPECT_EQ(run(Edition::Extended), 162);
    EXPECT_EQ(dir.entryCount(), before) << "no result file created";
    EXPECT_EQ(trimmedRow(console.screen(), 2), "");
}

TEST_F(SearchDriverTest, MissingKeysStopTheRunWithAnError) {
    console.type("Jezus\r");
    EXPECT_EQ(run(Edition::Short), 162);
    // The report starts where the cursor stood: in the name field.
    EXPECT_EQ(console.screen().rowText(2).substr(31, 44), "Runtime error 162 at key read: end of input.");
}

TEST_F(SearchDriverTest, CtrlBreakAtAPromptEndsWith255) {
    console.type("Jez");
    console.breakAfterKeys(2);
    EXPECT_EQ(run(Edition::Short), 255);
    EXPECT_EQ(console.keysLeft(), 0u);
    // "^C" follows the one letter that reached the field.
    EXPECT_EQ(row(1), "Jakiego wyrazenia szukac :  J^C");
    EXPECT_FALSE(dir.hasFile("slownik/dat/wynik.dat"));
}

// Failures of the result files: the error report, its status, and the files left behind.
struct FailureCase {
    const char* name;
    Edition edition;
    std::vector<std::string> dirs;
    std::vector<std::pair<std::string, std::string>> files;  // before the run
    std::string keys;
    int status;
    std::string report;
    std::vector<std::pair<std::string, std::string>> after;  // expected afterwards
};

TEST(SearchDriverFailures, StopWithTheReportAndLeaveTheFilesAsTheySay) {
    const std::string old = "old" + crlf + "\x1A";
    const FailureCase cases[] = {
        {"no slownik: the books' lock has no folder", Edition::Short, {}, {}, "Jezus\rwynik\r", 3,
         "Runtime error 003 at lock slownik.", {}},
        {"missing reference directory", Edition::Short, {"slownik/wrs"}, {}, "Jezus\rwynik\r", 3,
         "Runtime error 003 at create slownik\\dat\\wynik.dat.", {}},
        {"wildcard name that matches", Edition::Short, {"slownik/dat"}, {{"slownik/dat/abc.dat", old}},
         "Jezus\ra*\rz", 3, "Runtime error 003 at create slownik\\dat\\a*.dat.", {{"slownik/dat/abc.dat", old}}},
        {"extended, new name, context directory missing", Edition::Extended, {"slownik/dat"}, {},
         "Jezus\rwynik\r", 3, "Runtime error 003 at create slownik\\wrs\\wynik.wrs.",
         {{"slownik/dat/wynik.dat", ""}}},
        {"extended, z, context directory missing", Edition::Extended, {"slownik/dat"},
         {{"slownik/dat/wynik.dat", old}}, "Jezus\rwynik\rz", 3,
         "Runtime error 003 at create slownik\\wrs\\wynik.wrs.", {{"slownik/dat/wynik.dat", ""}}},
        {"extended, t, context file missing", Edition::Extended, {"slownik/dat", "slownik/wrs"},
         {{"slownik/dat/wynik.dat", old}}, "Jezus\rwynik\rt", 2,
         "Runtime error 002 at append slownik\\wrs\\wynik.wrs.", {{"slownik/dat/wynik.dat", old}}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        for (const std::string& d : c.dirs) scratch.makeDir(d);
        for (const auto& [path, bytes] : c.files) scratch.writeFile(path, bytes);
        ScriptedConsole keys;
        keys.type(c.keys);
        DosFileSystem files(scratch.path().string());
        EXPECT_EQ(SearchDriver(c.edition, keys, files).run(), c.status);
        EXPECT_NE(screenText(keys).find(c.report), std::string::npos) << c.report;
        for (const auto& [path, bytes] : c.after) {
            ASSERT_TRUE(scratch.hasFile(path)) << path;
            EXPECT_EQ(scratch.readFile(path), bytes) << path;
        }
    }
}

TEST_F(SearchDriverTest, ContextFileWithoutReferenceListIsEmptiedWithoutAQuestion) {
    dir.writeFile("slownik/wrs/wynik.wrs", "old context" + crlf);
    console.type("Jezus\rwynik\r");
    EXPECT_EQ(run(Edition::Extended), 0);
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(dir.readFile("slownik/wrs/wynik.wrs"), contextHeaderLine + "Jezus" + crlf + contextHeaderLine);
}

// What stood on the status line each time the screen was shown at once.
class PresentLog : public NoScreen {
public:
    void present(const ScreenBuffer& screen) override { statusLines.push_back(trimmedRow(screen, 10)); }
    std::vector<std::string> statusLines;
};

TEST_F(SearchDriverTest, EachStatusLineIsShownBeforeItsBookIsScanned) {
    dir.writeFile("Mateusz.txt", mateusz);
    dir.writeFile("Obj.txt", obj);
    PresentLog shown;
    ScriptedConsole keys(shown);
    keys.type("Jezus\rwynik\r");
    DosFileSystem files(dir.path().string());
    EXPECT_EQ(SearchDriver(Edition::Short, keys, files).run(), 0);
    // The scans make no console call, so only a drawing on purpose shows these.
    EXPECT_NE(std::find(shown.statusLines.begin(), shown.statusLines.end(), "Ksiega : Mateusz"),
              shown.statusLines.end());
    EXPECT_NE(std::find(shown.statusLines.begin(), shown.statusLines.end(), "Ksiega : Obj"),
              shown.statusLines.end());
}

// A display that refuses the last screen (plain text into a full disk).
class RefusingScreen : public NoScreen {
public:
    DosError release(const ScreenBuffer&) override {
        ++releases;
        return DosError::DiskFull;
    }
    int releases = 0;
};

// The last screen is a console write: a display that refuses it ends a
// completed search with its number, once the result files are whole.
TEST_F(SearchDriverTest, ALastScreenThatCannotBeShownEndsWithItsNumber) {
    dir.writeFile("Mateusz.txt", mateusz);
    for (Edition edition : {Edition::Short, Edition::Extended}) {
        SCOPED_TRACE(edition == Edition::Short ? "short" : "extended");
        RefusingScreen refusing;
        ScriptedConsole keys(refusing);
        keys.type("Jezus\rwynik\rz\r");
        DosFileSystem files(dir.path().string());
        EXPECT_EQ(SearchDriver(edition, keys, files).run(), 101);
        EXPECT_EQ(refusing.releases, 1);
        EXPECT_NE(screenText(keys).find("Runtime error 101 at screen write."), std::string::npos)
            << screenText(keys);
        EXPECT_EQ(dir.readFile("slownik/dat/wynik.dat"),
                  "Jezus" + crlf + refText("Mateusz.1,1") + refText("Mateusz.1,2") + crlf + crlf);
    }
    EXPECT_NE(dir.readFile("slownik/wrs/wynik.wrs").find("Mateusz.1,2"), std::string::npos);
}

// The input ends with the break of a hang-up at the name prompt: the break
// wins over the failed key read.
TEST_F(SearchDriverTest, KeysThatEndWithABreakEndWith255) {
    console.type("Jezus\r");
    console.script().breakAtEnd();
    EXPECT_EQ(run(Edition::Short), 255);
    EXPECT_NE(screenText(console).find("^C"), std::string::npos) << screenText(console);
    EXPECT_EQ(screenText(console).find("Runtime error"), std::string::npos) << screenText(console);
}

// Each point of a whole search where a file operation can fail, on file
// services that fail it on purpose: the status, the report on the screen,
// and what each result file holds afterwards. Output a result file was given
// before the failure stays; what its writer still buffered is lost.
namespace faults {

const std::string datPath = "slownik\\dat\\wynik.dat";
const std::string wrsPath = "slownik\\wrs\\wynik.wrs";
const std::string oldDat = "old" + crlf + "\x1A" "gone";  // appending cuts at the 26

constexpr std::size_t buffer = FileWriter::defaultBufferSize;

// Book text with a hit in each of many verses, so that the reference list
// (18 bytes and a little a verse) and the context file (30 bytes a verse)
// pass through their writers' buffers several times.
const std::size_t bigVerses = 4 * buffer / 18;
std::string bigBook() {
    std::string text = "EWANGELIA\r\n\r\n" + heading + " 1\r\n";
    for (std::size_t v = 1; v <= bigVerses; ++v) text += std::to_string(v) + " Jezus.\r\n";
    return text;
}

// What the reference list of a completed search for "Jezus" holds.
std::string referenceBlock(std::size_t verses) {
    std::string block = "Jezus" + crlf;
    for (std::size_t v = 1; v <= verses; ++v) {
        block += refText("Mateusz.1," + std::to_string(v));
        if (v % 4 == 0) block += crlf;
    }
    if (verses % 4 != 0) block += crlf;
    return block + crlf;
}

struct Scenario {
    Edition edition;
    bool big;          // the book with many hits, else the small Mateusz
    bool datExists;    // slownik\dat\wynik.dat holds oldDat (answer t follows)
    bool wrsExists;    // slownik\wrs\wynik.wrs holds "old context"
};

MemoryFileSystem filesFor(const Scenario& scenario) {
    MemoryFileSystem files;
    files.addDirectory("slownik\\dat");
    files.addDirectory("slownik\\wrs");
    files.addFile("Mateusz.txt", scenario.big ? bigBook() : mateusz);
    if (scenario.datExists) files.addFile(datPath, oldDat);
    if (scenario.wrsExists) files.addFile(wrsPath, "old context" + crlf);
    return files;
}

std::string keysFor(const Scenario& scenario) { return std::string("Jezus\rwynik\r") + (scenario.datExists ? "t" : "") + "\r"; }

struct Outcome {
    int status;
    std::string screen;
    std::string statusLine;  // row 10
    std::optional<std::string> dat, wrs;
};

Outcome runOn(const Scenario& scenario, MemoryFileSystem& files) {
    ScriptedConsole console;
    console.type(keysFor(scenario));
    Outcome out;
    out.status = SearchDriver(scenario.edition, console, files).run();
    out.screen = screenText(console);
    out.statusLine = trimmedRow(console.screen(), 10);
    out.dat = files.file(datPath);
    out.wrs = files.file(wrsPath);
    return out;
}

// The result files of the same search without a fault.
Outcome completed(const Scenario& scenario) {
    MemoryFileSystem files = filesFor(scenario);
    return runOn(scenario, files);
}

// What a result file is expected to hold, given the completed search's content.
struct Expect {
    enum Kind { Absent, Exactly, Completed, CompletedPrefix } kind;
    std::string bytes = "";  // Exactly: the content; CompletedPrefix: what precedes the prefix
    std::size_t prefix = 0;  // CompletedPrefix: bytes of the completed search's new block
};
const Expect absent{Expect::Absent};
const Expect empty{Expect::Exactly, ""};
const Expect whole{Expect::Completed};

void checkFile(const char* which, const Expect& expect, const std::optional<std::string>& actual,
               const std::optional<std::string>& done, std::size_t oldSize) {
    SCOPED_TRACE(which);
    if (expect.kind == Expect::Absent) {
        EXPECT_FALSE(actual.has_value());
        return;
    }
    ASSERT_TRUE(actual.has_value());
    switch (expect.kind) {
        case Expect::Exactly: EXPECT_EQ(*actual, expect.bytes); break;
        case Expect::Completed: EXPECT_EQ(*actual, *done); break;
        case Expect::CompletedPrefix:
            ASSERT_GE(done->size(), oldSize + expect.prefix);
            EXPECT_EQ(*actual, expect.bytes + done->substr(oldSize, expect.prefix));
            break;
        default: break;
    }
}

struct FaultCase {
    const char* name;
    Scenario scenario;
    std::function<void(MemoryFileSystem&)> fault;
    int status;
    std::string report;
    std::string statusLine;  // row 10, empty for none
    bool reportFollowsStatus;  // the report starts right after the status line
    Expect dat, wrs;
};

}  // namespace faults

TEST(SearchDriverFaults, CompletedBigSearchWritesEveryReference) {
    using namespace faults;
    Outcome done = completed({Edition::Extended, true, false, false});
    EXPECT_EQ(done.status, 0);
    ASSERT_TRUE(done.dat.has_value());
    EXPECT_EQ(*done.dat, referenceBlock(bigVerses));
    ASSERT_TRUE(done.wrs.has_value());
    EXPECT_EQ(done.wrs->substr(0, contextHeaderLine.size()), contextHeaderLine);
    EXPECT_NE(done.wrs->find(refText("Mateusz.1," + std::to_string(bigVerses)) + crlf + "Jezus." + crlf),
              std::string::npos);
    // Both files are several buffers long, so that the faults below meet them mid-search.
    EXPECT_GT(done.dat->size(), 3 * buffer);
    EXPECT_GT(done.wrs->size(), 3 * buffer);
}

TEST(SearchDriverFaults, EachFailurePointStopsTheRunAndLeavesTheFilesAsWritten) {
    using namespace faults;
    const Scenario shortSmall{Edition::Short, false, false, false};
    const Scenario extendedSmall{Edition::Extended, false, false, false};
    const Scenario shortBig{Edition::Short, true, false, false};
    const Scenario extendedBig{Edition::Extended, true, false, false};
    const Scenario shortAppend{Edition::Short, true, true, false};
    const Scenario extendedAppendNoContext{Edition::Extended, false, true, false};
    const std::string oldCut = "old" + crlf;
    const std::string book = "Ksiega : Mateusz";

    const FaultCase cases[] = {
        {"existence test of the reference list fails", shortSmall,
         [](MemoryFileSystem& f) { f.failFind(datPath, DosError::AccessDenied); }, 5,
         "Runtime error 005 at find slownik\\dat\\wynik.dat.", "", false, absent, absent},
        {"create of the reference list fails", extendedSmall,
         [](MemoryFileSystem& f) { f.failOpen(datPath, DosError::WriteProtected); }, 150,
         "Runtime error 150 at create slownik\\dat\\wynik.dat.", "", false, absent, absent},
        {"create of the context file fails", extendedSmall,
         [](MemoryFileSystem& f) { f.failOpen(wrsPath, DosError::AccessDenied); }, 5,
         "Runtime error 005 at create slownik\\wrs\\wynik.wrs.", "", false, empty, absent},
        {"appending to a context file that is missing", extendedAppendNoContext, nullptr, 2,
         "Runtime error 002 at append slownik\\wrs\\wynik.wrs.", "", false, {Expect::Exactly, oldDat}, absent},
        {"open of an import's journal fails", extendedSmall,
         [](MemoryFileSystem& f) {
             f.addFile(swapJournal::path, journalText(SwapJournal{}));
             f.failOpen(swapJournal::path, DosError::GeneralFailure);
         },
         162, "Runtime error 162 at open ntsearch-import.new\\journal.", "", false, absent, absent},
        {"read of an import's journal fails", shortSmall,
         [](MemoryFileSystem& f) {
             f.addFile(swapJournal::path, journalText(SwapJournal{}));
             f.failRead(swapJournal::path, 1, DosError::DriveNotReady);
         },
         152, "Runtime error 152 at read ntsearch-import.new\\journal.", "", false, absent, absent},
        {"existence test of a book fails", shortSmall,
         [](MemoryFileSystem& f) { f.failFind("Mateusz.txt", DosError::TooManyOpenFiles); }, 4,
         "Runtime error 004 at find Mateusz.txt.", "", false, empty, absent},
        {"open of a book fails", extendedSmall,
         [](MemoryFileSystem& f) { f.failOpen("Mateusz.txt", DosError::AccessDenied); }, 5,
         "Runtime error 005 at open Mateusz.txt.", book, true, empty, empty},
        {"open of a book fails after the appended file was cut", {Edition::Short, false, true, false},
         [](MemoryFileSystem& f) { f.failOpen("Mateusz.txt", DosError::GeneralFailure); }, 162,
         "Runtime error 162 at open Mateusz.txt.", book, true, {Expect::Exactly, oldCut}, absent},
        {"read fails in the middle of a book", shortBig,
         [](MemoryFileSystem& f) {
             // The reads before it take one buffer's length of text, 10 to 14
             // bytes a verse: between one and two buffers of references.
             f.failRead("Mateusz.txt", buffer / FileReader::defaultBlockSize + 1, DosError::GeneralFailure);
         },
         162, "Runtime error 162 at read Mateusz.txt.", book, true, {Expect::CompletedPrefix, "", buffer}, absent},
        {"close of a book fails", shortSmall,
         [](MemoryFileSystem& f) { f.failClose("Mateusz.txt", DosError::GeneralFailure); }, 162,
         "Runtime error 162 at close Mateusz.txt.", book, true, empty, absent},
        {"disk full on the reference list mid-search", shortBig,
         [](MemoryFileSystem& f) { f.failWrite(datPath, 2, DosError::DiskFull); }, 101,
         "Runtime error 101 at write slownik\\dat\\wynik.dat.", book, true, {Expect::CompletedPrefix, "", buffer}, absent},
        {"disk full on an appended reference list", shortAppend,
         [](MemoryFileSystem& f) { f.failWrite(datPath, 3, DosError::DiskFull); }, 101,
         "Runtime error 101 at write slownik\\dat\\wynik.dat.", book, true,
         {Expect::CompletedPrefix, oldCut, 2 * buffer}, absent},
        {"write of the context file fails mid-search", extendedBig,
         [](MemoryFileSystem& f) { f.failWrite(wrsPath, 2, DosError::GeneralFailure); }, 162,
         "Runtime error 162 at write slownik\\wrs\\wynik.wrs.", book, true, {Expect::CompletedPrefix, "", buffer},
         {Expect::CompletedPrefix, "", buffer}},
        {"disk full at the last write of the reference list", extendedSmall,
         [](MemoryFileSystem& f) { f.failWrite(datPath, 1, DosError::DiskFull); }, 101,
         "Runtime error 101 at write slownik\\dat\\wynik.dat.", book, false, empty, empty},
        {"close of the reference list fails", extendedSmall,
         [](MemoryFileSystem& f) { f.failClose(datPath, DosError::GeneralFailure); }, 162,
         "Runtime error 162 at close slownik\\dat\\wynik.dat.", book, false, whole, empty},
        {"close of the context file fails", extendedSmall,
         [](MemoryFileSystem& f) { f.failClose(wrsPath, DosError::DriveNotReady); }, 152,
         "Runtime error 152 at close slownik\\wrs\\wynik.wrs.", book, false, whole, whole},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome done = completed(c.scenario);
        const std::size_t oldSize = c.scenario.datExists ? oldCut.size() : 0;
        MemoryFileSystem files = filesFor(c.scenario);
        if (c.fault) c.fault(files);
        const Outcome out = runOn(c.scenario, files);
        EXPECT_EQ(out.status, c.status);
        EXPECT_NE(out.screen.find(c.report), std::string::npos) << out.screen;
        EXPECT_EQ(out.screen.find("Slowo to wystepuje"), std::string::npos);
        EXPECT_EQ(out.statusLine, c.reportFollowsStatus ? c.statusLine + c.report : c.statusLine);
        checkFile("reference list", c.dat, out.dat, done.dat, oldSize);
        checkFile("context file", c.wrs, out.wrs, done.wrs, 0);
    }
}

// What reaches the result files before a failure, in the order the run made
// the writes. A stretch of 14170 hits of a one-byte phrase, laid out at
// once, takes the reference list just past its buffer, and the next read
// fails: the list holds that buffer. And a verse's references reach the
// reference list before its context record: 1100 verses with long text and
// one hit fill most of the context file's buffer, then one verse with 13200
// hits takes the reference list just past its buffer, and its record fills
// the context file's buffer, whose write fails. The reference list then
// holds its first buffer; a run that wrote the record before the verse's
// references would have left it empty.
TEST(SearchDriverFaults, WritesBeforeAFailureStayInTheirOrder) {
    using namespace faults;
    std::string longRun = heading + " 1\r\n1 " + std::string(14170, 'i');
    longRun += std::string(FileReader::defaultBlockSize - longRun.size(), 'x') + " rest";
    std::string manyHits = heading + " 1\r\n";
    for (int v = 1; v <= 1100; ++v)
        manyHits += std::to_string(v) + " " + std::string(64, 'a') + "\r\n" + std::string(68, 'b') + "\r\nc i" +
                    std::string(60, 'c') + "\r\n";
    manyHits += "1101 ";
    for (int line = 0; line < 13200 / 33; ++line) {
        for (int k = 0; k < 33; ++k) manyHits += "i ";
        manyHits += "\r\n";
    }
    manyHits += "1102 end\r\n";
    struct Case {
        const char* name;
        Edition edition;
        std::string text;
        std::function<void(MemoryFileSystem&)> fault;
        int status;
    };
    const Case cases[] = {
        {"a read after hits laid out at once, short", Edition::Short, longRun,
         [](MemoryFileSystem& f) { f.failRead("Dzieje.txt", 2, DosError::GeneralFailure); }, 162},
        {"a read after hits laid out at once, extended", Edition::Extended, longRun,
         [](MemoryFileSystem& f) { f.failRead("Dzieje.txt", 2, DosError::GeneralFailure); }, 162},
        {"the context record's write after the verse's references", Edition::Extended, manyHits,
         [](MemoryFileSystem& f) { f.failWrite(wrsPath, 1, DosError::DiskFull); }, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files;
        files.addDirectory("slownik\\dat");
        files.addDirectory("slownik\\wrs");
        files.addFile("Mateusz.txt", heading + " 1\r\n1 abc\r\n");
        files.addFile("Dzieje.txt", c.text);
        c.fault(files);
        ScriptedConsole console;
        console.type("i\rwynik\r\r");
        EXPECT_EQ(SearchDriver(c.edition, console, files).run(), c.status);
        const std::optional<std::string> dat = files.file(datPath);
        ASSERT_TRUE(dat.has_value());
        EXPECT_EQ(dat->size(), buffer);
        EXPECT_EQ(dat->substr(0, 3), "i" + crlf);
    }
}

// A break that ends a file wait makes the call fail; the break wins over
// the failure, at the console, as at every break.
TEST(SearchDriverFaults, BreakThatEndsAFileWaitStopsAsABreak) {
    using namespace faults;
    const Scenario scenario{Edition::Extended, false, false, false};
    MemoryFileSystem files = filesFor(scenario);
    files.failRead("Mateusz.txt", 1, DosError::GeneralFailure, true);
    const Outcome out = runOn(scenario, files);
    EXPECT_EQ(out.status, 255);
    EXPECT_EQ(out.statusLine, "Ksiega : Mateusz^C");
    EXPECT_EQ(out.screen.find("Runtime error"), std::string::npos);
    EXPECT_EQ(out.dat, "");
    EXPECT_EQ(out.wrs, "");
}

}  // namespace
