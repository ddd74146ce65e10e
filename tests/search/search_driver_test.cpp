// The whole run of each edition on the in-memory console, in a scratch directory.

#include "search/search_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/keys.h"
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

std::string ref(const std::string& text) { return text + std::string(18 - text.size(), ' '); }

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
              "Jezus" + crlf + ref("Mateusz.1,1") + ref("Mateusz.1,2") + ref("Obj.1,1") + crlf + crlf);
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
              "Jezus" + crlf + ref("Mateusz.1,1") + ref("Mateusz.1,2") + ref("Obj.1,1") + crlf + crlf);
    EXPECT_EQ(dir.readFile("slownik/wrs/wynik.wrs"),
              contextHeaderLine + "Jezus" + crlf + contextHeaderLine +                    //
                  ref("Mateusz.1,1") + crlf + "Jezus rzekl." + crlf + crlf +              //
                  ref("Mateusz.1,2") + crlf + "A Jezus szedl." + crlf + crlf +            //
                  ref("Obj.1,1") + crlf + "Jezus Chrystus." + crlf + crlf);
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

TEST_F(SearchDriverTest, ExistingFileQuestion) {
    const std::string block = "Jezus" + crlf + ref("Mateusz.1,1") + ref("Mateusz.1,2") + crlf + crlf;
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
        ScriptedConsole keys;
        keys.type("Jezus\rwynik\r" + c.keys);
        DosFileSystem files(scratch.path().string());
        EXPECT_EQ(SearchDriver(c.edition, keys, files).run(), 0);
        EXPECT_EQ(scratch.readFile("slownik/dat/" + c.datName + ".dat"), c.expectedDat);
        if (c.datName != "wynik") {
            EXPECT_EQ(scratch.readFile("slownik/dat/wynik.dat"), c.oldDat);
        }

        const std::string question = trimmedRow(keys.screen(), 4);
        const std::string shortQuestion = "Czy dopisacac informacje o wyrazeniu do podanego pliku t/n/z";
        EXPECT_EQ(question, c.edition == Edition::Short ? shortQuestion : shortQuestion + " ?");
        EXPECT_EQ(keys.screen().rowText(3).substr(0, 24), "Taki plik juz istnieje. ");
        if (c.edition == Edition::Extended) {
            EXPECT_EQ(keys.screen().rowText(5).substr(0, 40), "   z - kasowanie starej zawartosci pliku");
        }
    }
}

TEST_F(SearchDriverTest, EscapeAtTheNamePromptNamesTheFileWithExclamationMarks) {
    console.type("Jezus\r\x1B");
    EXPECT_EQ(run(Edition::Short), 0);
    EXPECT_EQ(dir.readFile("slownik/dat/!!!!!!!!!!.dat"), "Jezus" + crlf + crlf + crlf);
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
        {"missing reference directory", Edition::Short, {}, {}, "Jezus\rwynik\r", 3,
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

// A break pending when an operation fails wins: 255 and "^C", no report.
TEST(SearchDriverBreak, APendingBreakWinsOverAFailure) {
    struct Case {
        const char* name;
        std::string keys;
        bool referenceDir;
        std::size_t keysBeforeBreak;  // 0: the break comes as the keys end
    };
    const Case cases[] = {
        {"the keys end at the name prompt with the break of a hang-up", "Jezus\r", true, 0},
        {"a result file cannot be created with a break pending", "Jezus\rwynik\r", false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        if (c.referenceDir) scratch.makeDir("slownik/dat");
        ScriptedConsole keys;
        keys.type(c.keys);
        if (c.keysBeforeBreak == 0) keys.script().breakAtEnd();
        else keys.breakAfterKeys(c.keysBeforeBreak);
        DosFileSystem files(scratch.path().string());
        EXPECT_EQ(SearchDriver(Edition::Short, keys, files).run(), 255);
        EXPECT_NE(screenText(keys).find("^C"), std::string::npos) << screenText(keys);
        EXPECT_EQ(screenText(keys).find("Runtime error"), std::string::npos) << screenText(keys);
    }
}

}  // namespace
