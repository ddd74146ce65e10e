// The import's swap under faults, through the file services in memory:
// every step that the run takes fails once, fails from then on, or is
// where the program is killed; two steps fail together. After each, the
// folder holds the old text with its old forms index or the new one with
// its new index (or a journal that keeps the searches out until the next
// run), no file that was there is lost, the message tells the truth, and
// the next run leaves the new text whole. --index's swap likewise.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "common/swap_journal.h"
#include "import/import_command.h"
#include "search/forms_index.h"
#include "tests/import/small_dictionary.h"
#include "tests/import/import_run.h"
#include "tests/support/memory_file_system.h"

namespace {

// A new text of two books, Mateusz and Judy.
const std::string source(twoBookSource);

// The old text: two books, one of which (Obj) the new text lacks, and
// their forms index.
const std::map<std::string, std::string> oldBooks = {{"Mateusz.txt", "old Mateusz"}, {"Obj.txt", "old Obj"}};
const std::vector<std::string> bookNames = {"Mateusz.txt", "Judy.txt", "Obj.txt"};
const std::string results = "nt\\slownik\\dat\\wynik.dat";
const std::string indexFile = "slownik\\formy.txt";
const std::string oldIndex = "old index";

MemoryFileSystem withOldText() {
    MemoryFileSystem files("nt");
    files.addFile("src.imp", source);
    addSmallDictionary(files);
    for (const auto& [name, bytes] : oldBooks) files.addFile("nt\\" + name, bytes);
    files.addFile("nt\\" + indexFile, oldIndex);
    files.addFile(results, "results");
    files.addDirectory("nt\\slownik\\wrs");
    return files;
}

ImportRun import(MemoryFileSystem& files, bool force = true) {
    return force ? runWith(files, {"--force", "--dictionary", "pl.dict", "src.imp", "nt"})
                 : runWith(files, {"--dictionary", "pl.dict", "src.imp", "nt"});
}

// The books of a clean import: what "new" means.
const std::map<std::string, std::string>& newBooks() {
    static const std::map<std::string, std::string> books = [] {
        MemoryFileSystem files = withOldText();
        EXPECT_EQ(import(files).status, importstatus::done);
        std::map<std::string, std::string> found;
        for (const std::string& name : bookNames)
            if (auto bytes = files.file("nt\\" + name)) found[name] = *bytes;
        return found;
    }();
    return books;
}

enum class Text { Old, New, Mix };

std::map<std::string, std::string> booksIn(const MemoryFileSystem& files) {
    std::map<std::string, std::string> found;
    for (const std::string& name : bookNames)
        if (auto bytes = files.file("nt\\" + name)) found[name] = *bytes;
    return found;
}

// The index of the new books: their words, and a header that names them
// as they stand (a stamp of a book elsewhere, or of an old one, shows).
bool newIndexIn(MemoryFileSystem& files) {
    const std::optional<std::string> text = files.file("nt\\" + indexFile);
    if (!text || wordLinesOf(*text) != twoBookWordLines()) return false;
    std::string error;
    const std::optional<FormsIndex> index = parseFormsIndex(*text, error);
    if (!index || index->books.size() != 2) return false;
    for (const BookStamp& book : index->books) {
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        if (files.fileStamp(book.file, size, modified) != DosError::None) return false;
        if (size != book.size || modified != book.modified) return false;
    }
    return true;
}

// Old: the old books and the old index; new: the new books and their index.
Text textIn(const MemoryFileSystem& disk) {
    MemoryFileSystem files = disk.copy();
    const auto books = booksIn(files);
    if (books == oldBooks && files.file("nt\\" + indexFile) == oldIndex) return Text::Old;
    if (books == newBooks() && newIndexIn(files)) return Text::New;
    return Text::Mix;
}

bool hasScratch(const MemoryFileSystem& files) {
    const auto listing = files.listing();
    return std::any_of(listing.begin(), listing.end(),
                       [](const std::string& e) { return e.find("ntsearch-import.") != std::string::npos; });
}

// Every old book, and the old index, stands somewhere under the folder: in
// its place, or in a scratch folder.
bool oldBooksKept(const MemoryFileSystem& files) {
    std::map<std::string, std::string> old = oldBooks;
    old[indexFile] = oldIndex;
    for (const auto& [path, bytes] : old) {
        const std::string aside = "nt\\ntsearch-import.old\\" + path.substr(path.find_last_of('\\') + 1);
        if (files.file("nt\\" + path) != bytes && files.file(aside) != bytes) return false;
    }
    return true;
}

bool journalKeepsSearchesOut(const MemoryFileSystem& files) {
    const auto text = files.file("nt\\" + std::string(swapJournal::path));
    if (!text) return false;
    const auto journal = parseJournal(*text);
    return !journal || mayHoldMix(journal->phase);
}

// What must hold after a run that may have met faults.
void expectTruthful(const MemoryFileSystem& files, const ImportRun& run) {
    const Text text = textIn(files);
    EXPECT_EQ(files.file(results), "results") << run.err;
    EXPECT_EQ(files.file("src.imp"), source);
    if (text != Text::New) {
        EXPECT_TRUE(oldBooksKept(files)) << run.err;
    }
    if (text == Text::Mix) {
        EXPECT_TRUE(journalKeepsSearchesOut(files)) << run.err;
    }
    if (run.err.find("nothing was written") != std::string::npos) {
        EXPECT_EQ(text, Text::Old) << run.err;
    }
    if (run.status == importstatus::done) {
        EXPECT_EQ(text, Text::New) << run.err;
    }
    if (run.status != importstatus::done && text == Text::New) {
        EXPECT_EQ(run.err.find("nothing was written"), std::string::npos) << run.err;
    }
}

// What the disk holds is then mended by one more run: a recovery leaves one
// whole text and no scratch folder, an import the new text.
void expectTheNextRunsMendIt(const MemoryFileSystem& disk) {
    MemoryFileSystem files = disk.copy();
    const ImportRun recovered = runWith(files, {"--recover", "nt"});
    EXPECT_EQ(recovered.status, importstatus::done) << recovered.err;
    EXPECT_NE(textIn(files), Text::Mix) << recovered.err;
    EXPECT_FALSE(hasScratch(files)) << recovered.err;
    EXPECT_TRUE(textIn(files) == Text::New || oldBooksKept(files));
    MemoryFileSystem again = disk.copy();
    const ImportRun imported = import(again);
    EXPECT_EQ(imported.status, importstatus::done) << imported.err;
    EXPECT_EQ(textIn(again), Text::New);
    EXPECT_FALSE(hasScratch(again));
    EXPECT_EQ(again.file(results), "results");
}

using RunOf = std::function<ImportRun(MemoryFileSystem&)>;

// The steps of a clean run, as the hook names them.
std::vector<std::string> stepsOf(MemoryFileSystem files, const RunOf& run) {
    std::vector<std::string> steps;
    files.onChange([&](std::string_view what, const std::string& path) {
        steps.push_back(std::string(what) + " " + path);
        return DosError::None;
    });
    EXPECT_EQ(run(files).status, importstatus::done);
    return steps;
}
std::vector<std::string> stepsOfARun() {
    return stepsOf(withOldText(), [](MemoryFileSystem& files) { return import(files); });
}

// A listing that fails says the folder is missing, as ENOENT does; every
// other step fails with an I/O error.
DosError faultFor(std::string_view what) { return what == "list" ? DosError::PathNotFound : DosError::GeneralFailure; }

using FailsAt = std::function<bool(int step)>;

ImportRun runFailing(MemoryFileSystem& files, const FailsAt& fails, const RunOf& runOf) {
    int step = 0;
    files.onChange([&](std::string_view what, const std::string&) {
        return fails(++step) ? faultFor(what) : DosError::None;
    });
    const ImportRun run = runOf(files);
    files.onChange(nullptr);
    return run;
}
ImportRun runFailing(MemoryFileSystem& files, const FailsAt& fails, bool force = true) {
    return runFailing(files, fails, [force](MemoryFileSystem& f) { return import(f, force); });
}

TEST(SwapFaults, EachStepFailingOnceOrFromThenOnLeavesOneTextAndTheTruth) {
    const std::vector<std::string> steps = stepsOfARun();
    ASSERT_GT(steps.size(), 20u);
    for (int k = 1; k <= static_cast<int>(steps.size()); ++k) {
        for (const bool fromThenOn : {false, true}) {
            SCOPED_TRACE(std::string(fromThenOn ? "from " : "once at ") + steps[k - 1]);
            MemoryFileSystem files = withOldText();
            const ImportRun run = runFailing(files, [&](int step) { return fromThenOn ? step >= k : step == k; });
            expectTruthful(files, run);
            if (!fromThenOn) {
                EXPECT_NE(textIn(files), Text::Mix) << run.err;
            }
            expectTheNextRunsMendIt(files);
        }
    }
}

TEST(SwapFaults, TwoStepsFailingTogetherLoseNothing) {
    const int count = static_cast<int>(stepsOfARun().size());
    for (int j = 1; j <= count; ++j) {
        for (int k = j + 1; k <= count; ++k) {
            SCOPED_TRACE(std::to_string(j) + " and " + std::to_string(k));
            MemoryFileSystem files = withOldText();
            const ImportRun run = runFailing(files, [&](int step) { return step == j || step == k; });
            expectTruthful(files, run);
            expectTheNextRunsMendIt(files);
        }
    }
}

// The disk as a kill before each step leaves it, and what the next run makes of it.
TEST(SwapFaults, AKillAtAnyStepIsMendedByTheNextRun) {
    const std::vector<std::string> steps = stepsOfARun();
    for (int k = 1; k <= static_cast<int>(steps.size()); ++k) {
        SCOPED_TRACE("killed before " + steps[k - 1]);
        MemoryFileSystem files = withOldText();
        std::optional<MemoryFileSystem> atKill;
        int step = 0;
        files.onChange([&](std::string_view, const std::string&) {
            if (++step == k) atKill.emplace(files.copy());
            return DosError::None;
        });
        EXPECT_EQ(import(files).status, importstatus::done);
        ASSERT_TRUE(atKill);
        const Text text = textIn(*atKill);
        if (text != Text::New) {
            EXPECT_TRUE(oldBooksKept(*atKill));
        }
        if (text == Text::Mix) {
            EXPECT_TRUE(journalKeepsSearchesOut(*atKill));
        }
        expectTheNextRunsMendIt(*atKill);
    }
}

// The index is the last file written: a fault at any step of its write
// (or after it, before the renames) leaves the old books with the old index.
TEST(SwapFaults, AFaultWhileTheIndexIsWrittenLeavesTheOldBooksAndTheOldIndex) {
    const std::vector<std::string> steps = stepsOfARun();
    int faults = 0;
    for (int k = 1; k <= static_cast<int>(steps.size()); ++k) {
        if (steps[k - 1].find("ntsearch-import.new\\formy.txt") == std::string::npos) continue;
        SCOPED_TRACE(steps[k - 1]);
        MemoryFileSystem files = withOldText();
        const ImportRun run = runFailing(files, [&](int step) { return step == k; });
        EXPECT_EQ(run.status, importstatus::refused);
        EXPECT_NE(run.err.find("formy.txt: an input/output error"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
        EXPECT_EQ(textIn(files), Text::Old) << run.err;
        EXPECT_FALSE(hasScratch(files));
        ++faults;
    }
    EXPECT_GE(faults, 3) << "the index is created, written and synced";
}

// --index on the new text, one of whose books has had its time changed
// since (a copy that did not keep it): the index it holds is stale. Each
// step of the --index run fails once or from then on: the books stay, and
// the folder holds the stale index or the new one.
TEST(SwapFaults, IndexLeavesTheOldIndexOrTheNewOneWhateverFails) {
    MemoryFileSystem start = withOldText();
    ASSERT_EQ(import(start).status, importstatus::done);
    start.setModified("nt\\Mateusz.txt", 1000);
    const std::string stale = start.file("nt\\" + indexFile).value_or("");
    ASSERT_FALSE(newIndexIn(start));
    const RunOf index = [](MemoryFileSystem& files) {
        return runWith(files, {"--index", "--dictionary", "pl.dict", "nt"});
    };
    const std::vector<std::string> steps = stepsOf(start.copy(), index);
    ASSERT_GT(steps.size(), 10u);
    for (int k = 1; k <= static_cast<int>(steps.size()); ++k) {
        for (const bool fromThenOn : {false, true}) {
            SCOPED_TRACE(std::string(fromThenOn ? "from " : "once at ") + steps[k - 1]);
            MemoryFileSystem files = start.copy();
            const ImportRun run = runFailing(files, [&](int step) { return fromThenOn ? step >= k : step == k; }, index);
            EXPECT_EQ(booksIn(files), newBooks());
            EXPECT_EQ(files.file(results), "results");
            const bool isNew = newIndexIn(files);
            const bool isOld = files.file("nt\\" + indexFile) == stale;
            if (!isNew) {
                EXPECT_TRUE(isOld || files.file("nt\\ntsearch-import.old\\formy.txt") == stale) << run.err;
            }
            if (!isNew && !isOld) {
                EXPECT_TRUE(journalKeepsSearchesOut(files)) << run.err;
            }
            if (run.err.find("nothing was written") != std::string::npos) {
                EXPECT_TRUE(isOld) << run.err;
            }
            if (run.status == importstatus::done) {
                EXPECT_TRUE(isNew) << run.err;
            }
            const ImportRun again = index(files);
            EXPECT_EQ(again.status, importstatus::done) << again.err;
            EXPECT_TRUE(newIndexIn(files)) << again.err;
            EXPECT_FALSE(hasScratch(files));
        }
    }
}

// Without --force an old text is never replaced, whatever step fails: a
// listing that fails is no empty folder.
TEST(SwapFaults, NoFaultLetsAnImportPastTheForceGuard) {
    const std::vector<std::string> steps = stepsOfARun();
    for (int k = 1; k <= static_cast<int>(steps.size()); ++k) {
        SCOPED_TRACE(k);
        MemoryFileSystem files = withOldText();
        const ImportRun run = runFailing(files, [&](int step) { return step == k; }, false);
        EXPECT_EQ(run.status, importstatus::refused) << run.err;
        EXPECT_EQ(textIn(files), Text::Old);
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
    }
}

TEST(SwapFaults, ALockHeldElsewhereStopsTheRunWithNothingWritten) {
    struct Case {
        const char* name;
        const char* folder;
        LockMode mode;
        const char* message;
    };
    const Case cases[] = {
        {"another import", "", LockMode::Exclusive, "nt: another import is running in this folder"},
        {"a search", "slownik", LockMode::Shared, "nt/slownik: a search kept the books open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files = withOldText();
        const std::vector<std::string> before = files.listing();
        const auto held = files.holdLock(c.folder, c.mode);
        const ImportRun run = import(files);
        EXPECT_EQ(run.status, importstatus::refused);
        EXPECT_NE(run.err.find(std::string("ntsearch-import: ") + c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
        EXPECT_EQ(files.listing(), before);
    }
}

}  // namespace
