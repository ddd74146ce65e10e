#include "import/book_swap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/break_flag.h"
#include "tests/support/dos_error_print.h"
#include "tests/support/memory_file_system.h"

namespace {

// Two books of a source: Mateusz and Marek.
ImportedBooks twoBooks() {
    ImportedBooks books;
    books.files[0].emplace("new Mateusz");
    books.files[1].emplace("new Marek");
    return books;
}

// A data directory with book files of an earlier text, one of which
// (Judy) the new source lacks, and a result file.
void addOldText(MemoryFileSystem& fs) {
    fs.addFile("Mateusz.txt", "old Mateusz");
    fs.addFile("Judy.txt", "old Judy");
    fs.addFile("slownik\\dat\\wynik.dat", "results");
    fs.addDirectory("slownik\\wrs");
}

struct BreakGuard {
    ~BreakGuard() { breakflag::clear(); }
};

TEST(BookSwap, ReplacesAllTheBooksAndLeavesNoScratchFolder) {
    MemoryFileSystem fs;
    addOldText(fs);
    std::vector<std::string> report;
    replaceBooks(fs, twoBooks(), nullptr, report);
    EXPECT_EQ(fs.listing(), (std::vector<std::string>{"d slownik", "d slownik\\dat", "d slownik\\wrs", "f Marek.txt",
                                                      "f Mateusz.txt", "f slownik\\dat\\wynik.dat"}));
    EXPECT_EQ(fs.file("Mateusz.txt"), "new Mateusz");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("removed: Judy.txt"), std::string::npos);
}

TEST(BookSwap, AFreshDirectoryGetsTheResultFolders) {
    MemoryFileSystem fs;
    std::vector<std::string> report;
    replaceBooks(fs, twoBooks(), nullptr, report);
    EXPECT_EQ(fs.listing(), (std::vector<std::string>{"d slownik", "d slownik\\dat", "d slownik\\wrs", "f Marek.txt",
                                                      "f Mateusz.txt"}));
    EXPECT_TRUE(report.empty());
}

// The new files reach the disk before the first rename, and the renames
// before the swap is done.
TEST(BookSwap, FilesAreSyncedBeforeTheRenamesAndTheFolderAfterThem) {
    MemoryFileSystem fs;
    addOldText(fs);
    std::vector<std::string> trail;
    fs.onChange([&](std::string_view what, const std::string& path) {
        trail.push_back(std::string(what) + " " + path);
        return DosError::None;
    });
    std::vector<std::string> report;
    replaceBooks(fs, twoBooks(), nullptr, report);
    auto at = [&](const std::string& step) {
        return std::find(trail.begin(), trail.end(), step) - trail.begin();
    };
    // The renames of the books, not of the journal.
    const auto bookRename = [](const std::string& s) {
        return s.rfind("rename", 0) == 0 && s.find("journal") == std::string::npos;
    };
    const auto firstRename = std::find_if(trail.begin(), trail.end(), bookRename) - trail.begin();
    const auto lastRename = trail.rend() - std::find_if(trail.rbegin(), trail.rend(), bookRename) - 1;
    for (const std::string name : {"Mateusz.txt", "Marek.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(swapJournal::newFolder) + "\\" + name;
        EXPECT_LT(at("write " + path), at("sync " + path));
        EXPECT_LT(at("sync " + path), firstRename);
    }
    EXPECT_LT(at("sync " + std::string(swapJournal::newFolder)), firstRename);
    EXPECT_GT(at("sync "), lastRename);
    EXPECT_LT(at("sync "), static_cast<std::ptrdiff_t>(trail.size()));
}

// Every change the swap makes fails in turn: up to the renames, and in
// them, the directory is then as it was, with no scratch folder.
TEST(BookSwap, AFailureAtAnyStepLeavesTheDirectoryAsItWas) {
    for (const bool fresh : {false, true}) {
        int steps = 0;
        for (int failAt = 1;; ++failAt) {
            MemoryFileSystem fs;
            if (!fresh) addOldText(fs);
            const std::vector<std::string> before = fs.listing();
            std::vector<std::string> trail, paths;
            int change = 0;
            fs.onChange([&](std::string_view what, const std::string& path) {
                trail.push_back(std::string(what) + " " + path);
                paths.push_back(fs.nativePath(path));
                // Taking back a step is not a step that fails.
                return ++change == failAt ? DosError::GeneralFailure : DosError::None;
            });
            std::vector<std::string> report;
            try {
                replaceBooks(fs, twoBooks(), nullptr, report);
            } catch (const DosFailure& failure) {
                SCOPED_TRACE((fresh ? "fresh, " : "old text, ") + trail[failAt - 1]);
                EXPECT_EQ(failure.error, DosError::GeneralFailure);
                // The message names the file the step was made on.
                EXPECT_NE(failure.place.find(paths[failAt - 1]), std::string::npos) << failure.place;
                EXPECT_EQ(fs.listing(), before);
                EXPECT_EQ(fs.file("Mateusz.txt"), fresh ? std::nullopt : std::optional<std::string>("old Mateusz"));
                ++steps;
                continue;
            }
            // The first step past the last one that can fail the swap: the
            // removal of the old files, which no longer matters.
            ASSERT_GT(failAt, 1);
            break;
        }
        EXPECT_GE(steps, fresh ? 8 : 12) << "the swap has fewer steps than it should";
    }
}

// A break before the renames stops the swap with nothing changed; one that
// comes during the renames waits for their end.
TEST(BookSwap, ABreakBeforeTheRenamesChangesNothingOneDuringThemWaits) {
    BreakGuard guard;
    for (int breakAt = 1;; ++breakAt) {
        breakflag::clear();
        MemoryFileSystem fs;
        addOldText(fs);
        const std::vector<std::string> before = fs.listing();
        int change = 0;
        // The renames begin with the lock the searches are kept out by.
        bool renaming = false, breakBeforeRenames = false;
        fs.onChange([&](std::string_view what, const std::string&) {
            if (++change == breakAt) {
                breakflag::raise();
                breakBeforeRenames = !renaming;
            }
            renaming = renaming || what == "lock";
            return DosError::None;
        });
        std::vector<std::string> report;
        try {
            replaceBooks(fs, twoBooks(), nullptr, report);
        } catch (const BreakRequested&) {
            SCOPED_TRACE(breakAt);
            EXPECT_TRUE(breakBeforeRenames);
            EXPECT_EQ(fs.listing(), before);
            continue;
        }
        EXPECT_TRUE(renaming);
        EXPECT_FALSE(breakBeforeRenames) << "a break at change " << breakAt << " did not stop the swap";
        EXPECT_EQ(fs.file("Mateusz.txt"), "new Mateusz");
        EXPECT_FALSE(fs.file("Judy.txt"));
        EXPECT_GT(breakAt, 3);
        break;
    }
}

TEST(BookSwap, ExistingBooksAreRefusedWithoutForce) {
    MemoryFileSystem fs;
    fs.addFile("MATEUSZ.TXT", "x");
    fs.addFile("notes.txt", "x");
    try {
        checkDataDirectory(fs, false);
        ADD_FAILURE() << "not refused";
    } catch (const ImportRefused& refusal) {
        EXPECT_NE(refusal.message.find("(MATEUSZ.TXT)"), std::string::npos) << refusal.message;
        EXPECT_NE(refusal.message.find("--force"), std::string::npos);
    }
    EXPECT_NO_THROW(checkDataDirectory(fs, true));
}

// A data directory that cannot be listed (an I/O error, too many open
// files) is not an empty one: its book files are not replaced unasked.
TEST(BookSwap, ADataDirectoryThatCannotBeListedIsAFailureNotAnEmptyOne) {
    struct Unlistable : MemoryFileSystem {
        DosError listDirectory(std::string_view dosPath, std::vector<std::string>& names) override {
            if (dosPath.empty()) return DosError::GeneralFailure;
            return MemoryFileSystem::listDirectory(dosPath, names);
        }
    } fs;
    addOldText(fs);
    const std::vector<std::string> before = fs.listing();
    try {
        checkDataDirectory(fs, false);
        ADD_FAILURE() << "not refused";
    } catch (const DosFailure& failure) {
        EXPECT_EQ(failure.error, DosError::GeneralFailure);
    }
    std::vector<std::string> report;
    EXPECT_THROW(replaceBooks(fs, twoBooks(), nullptr, report), DosFailure);
    EXPECT_EQ(fs.listing(), before);
}

}  // namespace

namespace {

// A scratch folder that stands already is not this run's: the swap stops
// without touching it.
TEST(BookSwap, AScratchFolderItDidNotMakeIsLeftAsItIs) {
    MemoryFileSystem fs;
    addOldText(fs);
    fs.addFile(std::string(swapJournal::newFolder) + "\\journal", "another's");
    const std::vector<std::string> before = fs.listing();
    std::vector<std::string> report;
    EXPECT_THROW(replaceBooks(fs, twoBooks(), nullptr, report), DosFailure);
    EXPECT_EQ(fs.listing(), before);
    EXPECT_EQ(fs.file(std::string(swapJournal::newFolder) + "\\journal"), "another's");
}

}  // namespace

namespace {

// A swap stopped while it moved the files in is finished by the next run,
// and each folder a file was moved into is synced after the moves.
TEST(BookSwap, TheRecoveryMovesTheRestInAndSyncsWhereItMovedThem) {
    MemoryFileSystem fs;
    fs.addFile("Mateusz.txt", "new Mateusz");
    fs.addDirectory("slownik\\dat");
    fs.addFile("ntsearch-import.old\\Mateusz.txt", "old Mateusz");
    fs.addFile("ntsearch-import.new\\formy.txt", "new index");
    SwapJournal journal;
    journal.phase = SwapPhase::MovingIn;
    journal.newFiles = {"Mateusz.txt", "slownik\\formy.txt"};
    journal.oldFiles = {"Mateusz.txt"};
    fs.addFile(std::string(swapJournal::path), journalText(journal));
    std::vector<std::string> trail;
    fs.onChange([&](std::string_view what, const std::string& path) {
        trail.push_back(std::string(what) + " " + path);
        return DosError::None;
    });
    EXPECT_EQ(recoverSwap(fs, "slownik", 0),
              "an import stopped while it moved the books: the new text was moved in completely");
    EXPECT_EQ(fs.listing(), (std::vector<std::string>{"d slownik", "d slownik\\dat", "f Mateusz.txt",
                                                      "f slownik\\formy.txt"}));
    EXPECT_EQ(fs.file("slownik\\formy.txt"), "new index");
    const auto at = [&](const std::string& step) { return std::find(trail.begin(), trail.end(), step) - trail.begin(); };
    EXPECT_LT(at("rename ntsearch-import.new\\formy.txt"), at("sync slownik"));
    EXPECT_LT(at("sync slownik"), static_cast<std::ptrdiff_t>(trail.size()));
    EXPECT_LT(at("sync "), at("sync slownik"));
}

}  // namespace
