// The search beside an import, with real locks: an import's exclusive flock
// on slownik held past the wait (32), Ctrl+Break during that wait (255), a
// journal left by a swap that stopped halfway (33), and no slownik (3).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/swap_journal.h"
#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What an import's swap holds while it renames: an exclusive flock on the
// folder, kept by this process (and by no program it starts) until it goes.
class SwapLock {
public:
    explicit SwapLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~SwapLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    SwapLock(const SwapLock&) = delete;
    SwapLock& operator=(const SwapLock&) = delete;
    bool held() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

const std::string oldList = "old\r\n\r\n\r\n";
const std::string oldContext = "old context\r\n";

// One edition brought to the lock: the sample data set, the phrase and a
// result name typed (for the extended edition an existing one, answered
// z, which would empty both files), and the swap's lock held meanwhile.
struct LockedRun {
    explicit LockedRun(const EditionInfo& info) : edition(info) {
        prepareWorkDir(dir.path(), sampleDir());
        if (existing()) {
            writeBytes(dir.path() / "slownik/dat/wynik.dat", oldList);
            writeBytes(dir.path() / "slownik/wrs/wynik.wrs", oldContext);
        }
        lock = std::make_unique<SwapLock>(dir.path() / "slownik");
        terminal = std::make_unique<TerminalHarness>(edition.program, dir.path());
    }
    bool existing() const { return edition.writesContext; }

    // Types the keys up to the last, which starts the wait; false (with a
    // failure) when a screen does not come.
    bool startWait() {
        if (!lock->held()) {
            ADD_FAILURE() << "the test could not take the lock";
            return false;
        }
        if (::testing::AssertionResult reached = reachesPhrasePrompt(*terminal); !reached) {
            ADD_FAILURE() << reached.message();
            return false;
        }
        terminal->type("Jezus\r");
        if (!terminal->waitForTextAt(2, 1, namePrompt)) {
            ADD_FAILURE() << terminal->screenText();
            return false;
        }
        if (existing()) {
            terminal->type("wynik\r");
            if (!terminal->waitForTextAt(4, 1, extendedQuestion)) {
                ADD_FAILURE() << terminal->screenText();
                return false;
            }
        }
        waitFrom = Clock::now();
        terminal->type(existing() ? "z" : "wynik\r");
        return true;
    }

    // The result files as they were before the run: untouched, or never made.
    void expectResultsUntouched() const {
        if (existing()) {
            EXPECT_EQ(readBytes(dir.path() / "slownik/dat/wynik.dat"), oldList);
            EXPECT_EQ(readBytes(dir.path() / "slownik/wrs/wynik.wrs"), oldContext);
        } else {
            EXPECT_FALSE(fs::exists(dir.path() / "slownik/dat/wynik.dat"));
            EXPECT_FALSE(fs::exists(dir.path() / "slownik/wrs/wynik.wrs"));
        }
    }

    const EditionInfo& edition;
    ScratchDir dir;
    std::unique_ptr<SwapLock> lock;
    std::unique_ptr<TerminalHarness> terminal;
    Clock::time_point waitFrom;
};

// Both editions wait at once, so the ten seconds pass once; each one's
// report is looked for in turn, so that each one's wait is timed.
TEST(SearchBesideImport, ALockThatDoesNotComeInTenSecondsEndsWith32) {
    const std::string report = "Runtime error 032 at lock slownik.";
    LockedRun extended(extendedEdition());
    LockedRun shortRun(shortEdition());
    ASSERT_TRUE(extended.startWait());
    ASSERT_TRUE(shortRun.startWait());
    LockedRun* runs[] = {&extended, &shortRun};
    std::optional<Clock::time_point> reported[2];
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(40);
    while ((!reported[0] || !reported[1]) && Clock::now() < deadline) {
        for (int i = 0; i < 2; ++i) {
            if (reported[i]) continue;
            TerminalHarness& terminal = *runs[i]->terminal;
            const auto shown = [&] { return terminal.screenText().find(report) != std::string::npos; };
            if (terminal.waitUntil(shown, std::chrono::milliseconds(20))) reported[i] = Clock::now();
        }
    }
    for (int i = 0; i < 2; ++i) {
        LockedRun* run = runs[i];
        SCOPED_TRACE(run->edition.name);
        TerminalHarness& terminal = *run->terminal;
        ASSERT_TRUE(reported[i].has_value()) << terminal.screenText();
        const double waited = std::chrono::duration<double>(*reported[i] - run->waitFrom).count();
        EXPECT_GE(waited, 10.0);
        EXPECT_LT(waited, 30.0);
        EXPECT_EQ(terminal.waitExit(), 32) << terminal.screenText();
        EXPECT_EQ(terminal.screenText().find("Ksiega"), std::string::npos) << terminal.screenText();
        run->expectResultsUntouched();
    }
}

TEST(SearchBesideImport, CtrlBreakDuringTheWaitEndsWith255) {
    LockedRun run(extendedEdition());
    ASSERT_TRUE(run.startWait());
    TerminalHarness& terminal = *run.terminal;
    // Well into the wait, and long before its end.
    terminal.waitUntil([] { return false; }, std::chrono::milliseconds(500));
    const Clock::time_point breakAt = Clock::now();
    terminal.type("\x1c");  // Ctrl+\ stands for Ctrl+Break
    EXPECT_EQ(terminal.waitExit(std::chrono::seconds(20)), 255) << terminal.screenText();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - breakAt).count(), 5.0) << "the wait was not cut short";
    EXPECT_NE(terminal.screenText().find("^C"), std::string::npos) << terminal.screenText();
    EXPECT_EQ(terminal.screenText().find("Runtime error"), std::string::npos) << terminal.screenText();
    run.expectResultsUntouched();
}

// A data directory as an import's swap left it, read through the real file
// system: the journal's phase decides; without slownik there is nothing to lock.
TEST(SearchBesideImport, WhatAnImportLeftDecidesWhetherTheFolderIsSearched) {
    struct Case {
        const char* name;
        bool slownik;
        std::optional<SwapPhase> phase;  // the journal's, nullopt: none
        int status;
        std::string row3, row4;  // for a stop
    };
    const Case cases[] = {
        {"stopped while moving the new books in", true, SwapPhase::MovingIn, 33,
         "Przerwany import: uruchom ntsearch-import --recover .", "Runtime error 033 at lock slownik."},
        {"stopped while cleaning up", true, SwapPhase::Cleaning, 0, "", ""},
        {"no slownik", false, std::nullopt, 3, "Runtime error 003 at lock slownik.", ""},
    };
    for (const EditionInfo& edition : bothEditions()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edition.name) + ": " + c.name);
            ScratchDir dir;
            prepareWorkDir(dir.path(), sampleDir(), {}, {c.slownik, c.slownik});
            if (c.phase) {
                SwapJournal journal;
                journal.phase = *c.phase;
                for (const std::string& name : bookNames()) {
                    journal.newFiles.push_back(name + ".txt");
                    journal.oldFiles.push_back(name + ".txt");
                }
                fs::create_directory(dir.path() / std::string(swapJournal::newFolder));
                writeBytes(dir.path() / std::string(swapJournal::newFolder) / std::string(swapJournal::fileName),
                           journalText(journal));
            }
            const std::size_t entries = dir.entryCount();
            TerminalHarness terminal(edition.program, dir.path());
            ASSERT_TRUE(reachesPhrasePrompt(terminal));
            terminal.type("Jezus");
            ASSERT_TRUE(terminal.waitForTextAt(1, 29, "Jezus")) << terminal.screenText();
            if (c.status == 0) {
                SearchRun run = finishSearch(terminal, "wynik");
                EXPECT_EQ(run.status, 0) << run.screen;
                EXPECT_GT(run.count.value_or(0), 0) << run.screen;
                EXPECT_TRUE(dir.hasFile("slownik/dat/wynik.dat"));
                continue;
            }
            terminal.type("\r");
            ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
            terminal.type("wynik\r");
            EXPECT_EQ(terminal.waitExit(), c.status) << terminal.screenText();
            // The stop's lines start at column 1 when the refusal put the
            // cursor there; the report of a failed lock at the cursor.
            if (c.status == 33) {
                EXPECT_EQ(terminal.rowText(3).substr(0, c.row3.size()), c.row3) << terminal.screenText();
                EXPECT_EQ(terminal.rowText(4).substr(0, c.row4.size()), c.row4) << terminal.screenText();
            } else {
                EXPECT_NE(terminal.screenText().find(c.row3), std::string::npos) << terminal.screenText();
            }
            EXPECT_EQ(dir.entryCount(), entries) << "no result file was created";
        }
    }
}

}  // namespace
