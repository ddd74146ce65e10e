// The ways a run ends early: Ctrl+Break (Ctrl+\ and the signals that act as
// it), an error stop, and the end of the keyboard input.

#include <gtest/gtest.h>

#include <csignal>

#include "e2e_support.h"

namespace {

// Brings a run to the point named: the phrase prompt, the name prompt, the
// existing-file question or the wait after the summary. Returns false (with
// a failure) when a screen does not come.
enum class Point { PhrasePrompt, NamePrompt, Question, Summary };

bool runTo(TerminalHarness& terminal, Point point) {
    if (::testing::AssertionResult reached = reachesPhrasePrompt(terminal); !reached) {
        ADD_FAILURE() << reached.message();
        return false;
    }
    terminal.type("abc");
    if (!terminal.waitForTextAt(1, 29, "abc")) {
        ADD_FAILURE() << terminal.screenText();
        return false;
    }
    if (point == Point::PhrasePrompt) return true;
    terminal.type("\r");
    if (!terminal.waitForTextAt(2, 1, namePrompt)) {
        ADD_FAILURE() << terminal.screenText();
        return false;
    }
    if (point == Point::NamePrompt) return true;
    terminal.type("wynik\r");
    if (point == Point::Question) {
        if (!terminal.waitForTextAt(4, 1, extendedQuestion)) {
            ADD_FAILURE() << terminal.screenText();
            return false;
        }
        return true;
    }
    if (!terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) {
        ADD_FAILURE() << terminal.screenText();
        return false;
    }
    return true;
}

TEST(CtrlBreak, EndsTheRunWith255AtEveryWait) {
    struct Case {
        const char* name;
        Point point;
        bool existingResult;
    };
    const Case cases[] = {
        {"phrase prompt", Point::PhrasePrompt, false},
        {"name prompt", Point::NamePrompt, false},
        {"existing-file question", Point::Question, true},
        {"wait after the summary", Point::Summary, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        if (c.existingResult) {
            writeBytes(dir.path() / "slownik/dat/wynik.dat", "old\r\n\r\n\r\n");
            writeBytes(dir.path() / "slownik/wrs/wynik.wrs", "old");
        }
        TerminalHarness terminal(extendedEdition().program, dir.path());
        ASSERT_TRUE(runTo(terminal, c.point));
        terminal.type("\x1c");  // Ctrl+\ stands for Ctrl+Break
        EXPECT_EQ(terminal.waitExit(), 255) << terminal.screenText();
        EXPECT_NE(terminal.screenText().find("^C"), std::string::npos) << terminal.screenText();
        EXPECT_EQ(terminal.screenText().find("Runtime error"), std::string::npos) << terminal.screenText();
        if (c.existingResult) {
            EXPECT_EQ(readBytes(dir.path() / "slownik/dat/wynik.dat"), "old\r\n\r\n\r\n");
            EXPECT_EQ(readBytes(dir.path() / "slownik/wrs/wynik.wrs"), "old");
        }
    }
}

TEST(CtrlBreak, SignalsActAsCtrlBreak) {
    struct Case {
        const char* name;
        int signal;
    };
    const Case cases[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleSession session(shortEdition());
        TerminalHarness& terminal = session.terminal;
        ASSERT_TRUE(runTo(terminal, Point::NamePrompt));
        terminal.signal(c.signal);
        EXPECT_EQ(terminal.waitExit(), 255) << terminal.screenText();
        EXPECT_NE(terminal.screenText().find("^C"), std::string::npos) << terminal.screenText();
    }
}

// A failed file operation stops the run with its DOS error number, the
// report on the screen.
TEST(ErrorStop, ReportsTheDosErrorAndExitsWithIt) {
    struct Case {
        const char* name;
        const EditionInfo& edition;
        WorkDirOptions dirs;
        bool listOnlyExists;  // wynik.dat exists, wynik.wrs does not; answer t
        int status;
        const char* report;  // empty: none
        bool listCreatedEmpty;
    };
    const Case cases[] = {
        {"no slownik/dat", extendedEdition(), {false, true}, false, 3, "Runtime error 003 at ", false},
        {"no slownik/dat, short", shortEdition(), {false, true}, false, 3, "Runtime error 003 at ", false},
        // The reference list is created before the context file fails, and
        // its buffered header is lost with the stop.
        {"no slownik/wrs", extendedEdition(), {true, false}, false, 3, "Runtime error 003 at ", true},
        {"no slownik/wrs, short (not needed)", shortEdition(), {true, false}, false, 0, "", false},
        {"append to a missing context file", extendedEdition(), {true, true}, true, 2, "Runtime error 002 at ",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir(), {}, c.dirs);
        const std::string oldList = "old\r\n\r\n\r\n";
        if (c.listOnlyExists) writeBytes(dir.path() / "slownik/dat/wynik.dat", oldList);

        TerminalHarness terminal(c.edition.program, dir.path());
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        terminal.type("droga\r");
        ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
        terminal.type("wynik\r");
        if (c.listOnlyExists) {
            ASSERT_TRUE(terminal.waitForTextAt(4, 1, extendedQuestion)) << terminal.screenText();
            terminal.type("t");
        }
        if (c.status == 0) {
            ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); }))
                << terminal.screenText();
            terminal.type("\r");
        }
        EXPECT_EQ(terminal.waitExit(), c.status) << terminal.screenText();
        std::string screen = terminal.screenText();
        if (*c.report != '\0') {
            std::size_t at = screen.find(c.report);
            ASSERT_NE(at, std::string::npos) << screen;
            // The place follows, then a point (the report may wrap to the
            // next row when the place is long).
            std::size_t placeStart = at + std::string(c.report).size();
            std::size_t point = screen.find('.', placeStart);
            ASSERT_NE(point, std::string::npos) << screen;
            EXPECT_GT(point, placeStart) << "no place: " << screen.substr(at);
        } else {
            EXPECT_EQ(screen.find("Runtime error"), std::string::npos) << screen;
        }
        if (c.listCreatedEmpty) {
            EXPECT_EQ(readBytes(dir.path() / "slownik/dat/wynik.dat"), "");
        }
        if (c.listOnlyExists) {
            EXPECT_EQ(readBytes(dir.path() / "slownik/dat/wynik.dat"), oldList);
        }
    }
}

// With the keys on a pipe, the end of the input is a console failure (error
// 162) wherever the program waits for a key; at the wait for Enter after the
// summary it counts as that Enter, and the run ends normally.
TEST(EndOfInput, StopsWith162AtAKeyAndEndsTheFinalWait) {
    ScratchDir fullDir;
    prepareWorkDir(fullDir.path(), sampleDir());
    PipeRun full = runWithPipe(shortEdition().program, fullDir.path(), "droga\rwynik\r\r");
    ASSERT_EQ(full.status, 0) << renderScreen(full.output);
    const std::string fullList = readBytes(fullDir.path() / "slownik/dat/wynik.dat");

    struct Case {
        const char* name;
        const char* keys;
        int status;
    };
    const Case cases[] = {
        {"nothing typed", "", 162},
        {"inside the phrase", "dro", 162},
        {"at the name prompt", "droga\r", 162},
        {"at the wait after the summary", "droga\rwynik\r", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        PipeRun run = runWithPipe(shortEdition().program, dir.path(), c.keys);
        std::string screen = renderScreen(run.output);
        EXPECT_EQ(run.status, c.status) << screen;
        if (c.status == 162) {
            EXPECT_NE(screen.find("Runtime error 162 at "), std::string::npos) << screen;
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "slownik/dat/wynik.dat"));
        } else {
            EXPECT_EQ(screen.find("Runtime error"), std::string::npos) << screen;
            EXPECT_EQ(readBytes(dir.path() / "slownik/dat/wynik.dat"), fullList);
        }
    }
}

}  // namespace
