// The search beside an import: the shared lock on slownik that keeps the
// import's swap out while the books are read, and the import's journal,
// which tells a folder that may hold parts of two texts.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/break_flag.h"
#include "common/swap_journal.h"
#include "search/search_driver.h"
#include "tests/support/dos_error_print.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_console.h"

namespace {

const std::string crlf = "\r\n";
const std::string heading = "ROZDZIA\x9D";  // "ROZDZIAŁ" in code page 852
const std::string mateusz = "EWANGELIA\r\n\r\n" + heading + " 1\r\n1 Jezus rzekl.\r\n";
const std::string obj = "OBJAWIENIE\r\n\r\n" + heading + " 1\r\n1 Jezus Chrystus.\r\n\x1A";

const std::string datPath = "slownik\\dat\\wynik.dat";
const std::string wrsPath = "slownik\\wrs\\wynik.wrs";
const std::string oldDat = "old" + crlf;
const std::string oldWrs = "old context" + crlf;
// The reference list of a search for "Jezus" in the two books.
const std::string newBlock = "Jezus" + crlf + "Mateusz.1,1       Obj.1,1           " + crlf + crlf;

const std::string refusalLine = "Przerwany import: uruchom ntsearch-import --recover .";
const std::string lockReport = "Runtime error 033 at lock slownik.";

const char* editionName(Edition edition) { return edition == Edition::Short ? "short" : "extended"; }

// The data directory of a search: two books, the result folders and, when
// asked, a reference list and context file named wynik (answer z follows).
MemoryFileSystem dataDirectory(bool existingResults) {
    MemoryFileSystem files;
    files.addDirectory("slownik\\dat");
    files.addDirectory("slownik\\wrs");
    files.addFile("Mateusz.txt", mateusz);
    files.addFile("Obj.txt", obj);
    if (existingResults) {
        files.addFile(datPath, oldDat);
        files.addFile(wrsPath, oldWrs);
    }
    return files;
}

std::string keysFor(bool existingResults) { return existingResults ? "Jezus\rwynik\rz\r" : "Jezus\rwynik\r\r"; }

// The whole screen as one text, row after row.
std::string screenText(const Console& console) {
    std::string text;
    for (int y = 1; y <= ScreenBuffer::rows; ++y) text += console.screen().rowText(y);
    return text;
}

struct Outcome {
    int status;
    std::string screen;
    std::vector<std::string> rows;  // rows 1..25 trimmed, index 0 for row 1
};

Outcome run(Edition edition, MemoryFileSystem& files, const std::string& keys) {
    ScriptedConsole console;
    console.type(keys);
    Outcome out;
    out.status = SearchDriver(edition, console, files, lockOnce).run();
    out.screen = screenText(console);
    for (int y = 1; y <= ScreenBuffer::rows; ++y) out.rows.push_back(trimmedRow(console.screen(), y));
    return out;
}

std::string journal(SwapPhase phase) {
    SwapJournal j;
    j.phase = phase;
    j.newFiles = {"Mateusz.txt", "Obj.txt"};
    if (phase != SwapPhase::Writing) j.oldFiles = {"Mateusz.txt", "Obj.txt"};
    return journalText(j);
}

// Another program's lock on slownik when the search comes to it: an import
// that renames (exclusive) stops it, once the wait is over, with nothing
// opened; another search (shared) does not. The lock is tried before the
// journal is read: an import's journal is read only under it.
TEST(BookLock, ALockHeldByAnotherStopsTheSearchBeforeAnyResultFile) {
    struct Case {
        const char* name;
        LockMode held;
        bool existingResults;
        std::optional<SwapPhase> journalPhase;
        int status;
    };
    const Case cases[] = {
        {"an import renames, new result name", LockMode::Exclusive, false, std::nullopt, 32},
        {"an import renames, existing results answered z", LockMode::Exclusive, true, std::nullopt, 32},
        {"an import renames, its journal says moving in", LockMode::Exclusive, false, SwapPhase::MovingIn, 32},
        {"another search reads", LockMode::Shared, false, std::nullopt, 0},
    };
    for (Edition edition : {Edition::Short, Edition::Extended}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(editionName(edition)) + ": " + c.name);
            MemoryFileSystem files = dataDirectory(c.existingResults);
            if (c.journalPhase) files.addFile(swapJournal::path, journal(*c.journalPhase));
            const std::vector<std::string> before = files.listing();
            const std::unique_ptr<FolderLock> other = files.holdLock("slownik", c.held);
            const Outcome out = run(edition, files, keysFor(c.existingResults));
            EXPECT_EQ(out.status, c.status) << out.screen;
            if (c.status == 0) {
                EXPECT_EQ(files.file(datPath), newBlock);
                continue;
            }
            EXPECT_NE(out.screen.find("Runtime error 032 at lock slownik."), std::string::npos) << out.screen;
            EXPECT_EQ(out.screen.find("Ksiega"), std::string::npos) << "no book was read";
            EXPECT_EQ(files.listing(), before) << "no result file was created";
            if (c.existingResults) {
                EXPECT_EQ(files.file(datPath), oldDat);
                EXPECT_EQ(files.file(wrsPath), oldWrs);
            }
        }
    }
}

// What the lock's answer makes of the run, other than a lock had: a file
// system without such locks is searched without one; a wait that runs out
// is 32; a Ctrl+Break that ended the wait is met at the error stop's write.
TEST(BookLock, EachAnswerOfTheLockEndsTheRunAsItSays) {
    struct Case {
        const char* name;
        DosError answer;
        bool withBreak;
        int status;
        std::string report;  // empty: none
    };
    const Case cases[] = {
        {"no locks on this file system", DosError::InvalidFunction, false, 0, ""},
        {"the wait runs out", DosError::SharingViolation, false, 32, "Runtime error 032 at lock slownik."},
        {"a Ctrl+Break ends the wait", DosError::SharingViolation, true, 255, ""},
        {"slownik cannot be opened", DosError::AccessDenied, false, 5, "Runtime error 005 at lock slownik."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files = dataDirectory(false);
        std::vector<std::string> locked;
        files.onChange([&](std::string_view change, const std::string& path) {
            if (change != "lock") return DosError::None;
            locked.push_back(path);
            if (c.withBreak) breakflag::raise();
            return c.answer;
        });
        const Outcome out = run(Edition::Extended, files, keysFor(false));
        EXPECT_EQ(out.status, c.status) << out.screen;
        EXPECT_EQ(locked, std::vector<std::string>{"slownik"});
        if (c.status == 0) {
            EXPECT_EQ(out.screen.find("Runtime error"), std::string::npos) << out.screen;
            EXPECT_EQ(files.file(datPath), newBlock);
            EXPECT_NE(files.file(wrsPath).value_or("").find("Jezus Chrystus."), std::string::npos);
            continue;
        }
        if (c.report.empty()) {
            EXPECT_EQ(out.screen.find("Runtime error"), std::string::npos) << out.screen;
            EXPECT_NE(out.screen.find("^C"), std::string::npos) << out.screen;
        } else {
            EXPECT_NE(out.screen.find(c.report), std::string::npos) << out.screen;
        }
        EXPECT_FALSE(files.file(datPath).has_value());
        EXPECT_FALSE(files.file(wrsPath).has_value());
    }
}

// The journal under the lock: in the phases that leave one whole text
// (and with none) the search runs; in those that may leave a mix, and for a
// journal that is not whole, it is refused below the last prompt, with
// nothing opened. Without locks on the file system the journal still counts.
TEST(BookLock, AnImportsJournalDecidesWhetherTheFolderIsSearched) {
    struct Case {
        const char* name;
        std::optional<std::string> journal;  // nullopt: none
        bool refused;
    };
    std::string cut = journal(SwapPhase::Writing);
    cut.resize(cut.size() - 4);  // without its "end" line, as a disk that filled leaves it
    const Case cases[] = {
        {"no journal", std::nullopt, false},
        {"writing", journal(SwapPhase::Writing), false},
        {"cleaning", journal(SwapPhase::Cleaning), false},
        {"moving aside", journal(SwapPhase::MovingAside), true},
        {"moving in", journal(SwapPhase::MovingIn), true},
        {"cut short", cut, true},
        {"empty", "", true},
        {"not a journal", "ntsearch-import swap journal 1\nphase resting\nend\n", true},
    };
    // The row the refusal goes to: below the name field, or below the
    // existing-file question (two rows in the extended edition, with its hint).
    struct Layout {
        Edition edition;
        bool existingResults;
        bool withoutLocks;
        int refusalRow;
    };
    const Layout layouts[] = {
        {Edition::Short, false, false, 3},
        {Edition::Extended, false, false, 3},
        {Edition::Short, true, false, 5},
        {Edition::Extended, true, false, 6},
        {Edition::Extended, false, true, 3},
    };
    for (const Layout& layout : layouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(editionName(layout.edition)) + (layout.existingResults ? ", question" : "") +
                         (layout.withoutLocks ? ", no locks" : "") + ": " + c.name);
            MemoryFileSystem files = dataDirectory(layout.existingResults);
            files.addDirectory(swapJournal::newFolder);
            if (c.journal) files.addFile(swapJournal::path, *c.journal);
            if (layout.withoutLocks)
                files.onChange([](std::string_view change, const std::string&) {
                    return change == "lock" ? DosError::InvalidFunction : DosError::None;
                });
            const std::vector<std::string> before = files.listing();
            const Outcome out = run(layout.edition, files, keysFor(layout.existingResults));
            if (!c.refused) {
                EXPECT_EQ(out.status, 0) << out.screen;
                EXPECT_EQ(files.file(datPath), newBlock);
                continue;
            }
            EXPECT_EQ(out.status, 33) << out.screen;
            const int row = layout.refusalRow;
            EXPECT_EQ(out.rows[row - 1], refusalLine) << out.screen;
            EXPECT_EQ(out.rows[row], lockReport) << out.screen;
            EXPECT_EQ(out.rows[row + 1], "") << out.screen;
            EXPECT_EQ(out.rows[9], "") << "no book was read";
            EXPECT_EQ(files.listing(), before) << "no result file was created";
            if (layout.existingResults) {
                EXPECT_EQ(files.file(datPath), oldDat);
                EXPECT_EQ(files.file(wrsPath), oldWrs);
            }
        }
    }
}

// Keys from a script, shown nowhere; at each book's status line and at the
// wait for the Enter after the count, what an import's swap would meet: the
// answer to an exclusive lock on slownik, which it gives back at once.
class SwapProbe : public KeySource, public NoScreen {
public:
    explicit SwapProbe(FileServices& files) : files_(files) {}

    Wait waitForKeys(std::deque<std::uint8_t>& queue) override {
        if (keys.keysLeft() == 1) {
            atLastKey = trySwap();
            screenAtLastKey = console ? screenText(*console) : "";
        }
        return keys.waitForKeys(queue);
    }
    void discard() override { keys.discard(); }
    void present(const ScreenBuffer& screen) override {
        const std::string status = trimmedRow(screen, 10);
        // Once for each book: the screens shown later keep its line.
        if (!status.starts_with("Ksiega : ")) return;
        if (atStatusLines.empty() || atStatusLines.back().first != status)
            atStatusLines.emplace_back(status, trySwap());
    }

    ScriptKeys keys;
    const Console* console = nullptr;
    std::vector<std::pair<std::string, DosError>> atStatusLines;
    std::optional<DosError> atLastKey;
    std::string screenAtLastKey;

private:
    DosError trySwap() {
        std::unique_ptr<FolderLock> lock;
        return files_.lockFolder("slownik", LockMode::Exclusive, lockOnce, lock);
    }
    FileServices& files_;
};

// The lock is held from before the first book to after the last, and is
// gone by the time the count waits for its Enter.
TEST(BookLock, IsHeldWhileTheBooksAreReadAndGoneBeforeTheFinalEnter) {
    for (Edition edition : {Edition::Short, Edition::Extended}) {
        SCOPED_TRACE(editionName(edition));
        MemoryFileSystem files = dataDirectory(false);
        SwapProbe probe(files);
        Console console(probe, probe);
        probe.console = &console;
        probe.keys.type(keysFor(false));
        EXPECT_EQ(SearchDriver(edition, console, files, lockOnce).run(), 0);
        const std::vector<std::pair<std::string, DosError>> expected = {
            {"Ksiega : Mateusz", DosError::SharingViolation}, {"Ksiega : Obj", DosError::SharingViolation}};
        EXPECT_EQ(probe.atStatusLines, expected);
        ASSERT_TRUE(probe.atLastKey.has_value());
        EXPECT_NE(probe.screenAtLastKey.find("Slowo to wystepuje w NT 2 razy"), std::string::npos)
            << "the probe was not at the final wait: " << probe.screenAtLastKey;
        EXPECT_EQ(*probe.atLastKey, DosError::None);
        EXPECT_EQ(files.file(datPath), newBlock);
    }
}

}  // namespace
