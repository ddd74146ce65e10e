#include "import/file_swap.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/break_flag.h"
#include "files/read_all.h"
#include "import/verse_record.h"

namespace {

using swapJournal::newFolder;
using swapJournal::oldFolder;

std::string inFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '\\';
    path += name;
    return path;
}

std::string scratchOf(std::string_view folder, std::string_view path) { return inFolder(folder, lastName(path)); }

// Throws DosFailure, with its errno, naming the file as the file system does.
void checkStep(FileServices& files, DosError error, std::string_view operation, std::string_view dosPath) {
    if (error == DosError::None) return;
    DosFailure failure{error, std::string(operation) + " " + files.nativePath(dosPath), files.lastSystemError()};
    throw failure;
}

void writeFile(FileServices& files, const std::string& path, const std::string& bytes) {
    std::unique_ptr<ByteSink> sink;
    checkStep(files, files.create(path, sink), "create", path);
    DosError error = sink->begin();
    if (error == DosError::None) error = sink->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const DosError closed = sink->close();
    checkStep(files, error != DosError::None ? error : closed, "write", path);
    checkStep(files, files.sync(path), "sync", path);
}

// The journal is replaced whole: written beside, synced, renamed over.
void writeJournal(FileServices& files, const SwapJournal& journal) {
    const std::string next = inFolder(newFolder, std::string(swapJournal::fileName) + ".next");
    writeFile(files, next, journalText(journal));
    checkStep(files, files.rename(next, std::string(swapJournal::path)), "rename", next);
    checkStep(files, files.sync(newFolder), "sync", newFolder);
}

// The names a folder that exists holds. A listing that fails throws,
// whatever its error: it is no empty folder.
std::vector<std::string> namesIn(FileServices& files, std::string_view folder) {
    std::vector<std::string> names;
    checkStep(files, files.listDirectory(folder, names), "list", folder);
    return names;
}

bool holds(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Removes what a scratch folder that exists holds, and the folder, as far
// as it goes; the steps that failed, for a warning. The caller knows the
// folder holds nothing that belongs elsewhere.
std::vector<std::string> removeScratch(FileServices& files, std::string_view folder) {
    std::vector<std::string> failed;
    std::vector<std::string> names;
    const DosError listed = files.listDirectory(folder, names);
    if (listed != DosError::None) failed.push_back(files.nativePath(folder) + " (it could not be listed)");
    // The journal goes last, and only once all else is gone: while it is
    // there, it tells the next run what the rest is.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return n != swapJournal::fileName; });
    for (const std::string& name : names) {
        if (name == swapJournal::fileName && !failed.empty()) break;
        if (files.removeFile(inFolder(folder, name)) != DosError::None) failed.push_back(files.nativePath(inFolder(folder, name)));
    }
    if (failed.empty() && files.removeDirectory(folder) != DosError::None) failed.push_back(files.nativePath(folder));
    return failed;
}

// Removes a folder that should be empty by now, leaving it, and naming it
// for a warning, when it is not: what it still holds belongs elsewhere.
std::vector<std::string> removeEmptied(FileServices& files, std::string_view folder) {
    const DosError error = files.removeDirectory(folder);
    if (error == DosError::None || error == DosError::PathNotFound) return {};
    return {files.nativePath(folder)};
}

// Makes the renames into the data directory durable: the directory, and
// each folder below it that one of paths stands in.
void syncFoldersOf(FileServices& files, const std::vector<std::string>& paths) {
    checkStep(files, files.sync(""), "sync", "");
    std::vector<std::string> synced;
    for (const std::string& path : paths) {
        const std::size_t slash = path.find_last_of('\\');
        if (slash == std::string::npos) continue;
        const std::string folder = path.substr(0, slash);
        if (holds(synced, folder)) continue;
        checkStep(files, files.sync(folder), "sync", folder);
        synced.push_back(folder);
    }
}

// The recovery's moves: each of paths whose file stands in the scratch
// folder (by its last name among present) goes back to its place.
void moveBackFrom(FileServices& files, std::string_view folder, const std::vector<std::string>& present,
                  const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string scratch = scratchOf(folder, path);
        if (holds(present, lastName(path))) checkStep(files, files.rename(scratch, path), "rename", scratch);
    }
    syncFoldersOf(files, paths);
}

struct Move {
    std::string from, to;
};

// Moves back, latest first, what moves put in place; throws the first
// failure, having moved back what it could.
void moveBack(FileServices& files, const std::vector<Move>& done) {
    for (auto it = done.rbegin(); it != done.rend(); ++it)
        checkStep(files, files.rename(it->to, it->from), "rename", it->to);
}

// The exclusive lock of the folder the editions read under, for the renames.
std::unique_ptr<FolderLock> lockForRenames(FileServices& files, const std::string& folder, long waitMilliseconds,
                                           bool& unlocked) {
    std::unique_ptr<FolderLock> lock;
    const DosError error = files.lockFolder(folder, LockMode::Exclusive, waitMilliseconds, lock);
    if (error == DosError::InvalidFunction) {
        unlocked = true;
        return nullptr;
    }
    if (error == DosError::SharingViolation) {
        if (breakflag::pending()) throw BreakRequested{};
        SourcePlace place;
        place.file = files.nativePath(folder);
        throw ImportRefused{place, "a search kept the books open for " + std::to_string(waitMilliseconds / 1000) +
                                       " s: try again once it has ended"};
    }
    checkStep(files, error, "lock", folder);
    return lock;
}

std::string where(FileServices& files, std::size_t inPlace, std::size_t aside, std::string_view folder,
                  std::string_view what) {
    return std::to_string(inPlace) + " of the " + std::string(what) + " in " + files.nativePath("") + ", " +
           std::to_string(aside) + " in " + files.nativePath(folder);
}

class Swap {
public:
    Swap(FileServices& files, const SwapPlan& plan) : files_(files), plan_(plan) {
        for (const NewFile& file : plan.newFiles) journal_.newFiles.push_back(file.path);
        journal_.oldFiles = plan.oldFiles;
    }

    SwapReport run() {
        try {
            writeNewFiles();
            renameUnderLock();
        } catch (const SwapUnfinished&) {
            throw;
        } catch (...) {
            // The directory holds the old files, as it did: the scratch
            // folders go, the new one last, as its journal tells the next
            // run that whatever is left is of no use.
            // Only what this run made: a folder it could not make is another's.
            if (madeOld_) (void)removeEmptied(files_, oldFolder);
            if (madeNew_) removeNewFolder();
            throw;
        }
        removeBoth();
        return report_;
    }

private:
    void writeNewFiles() {
        checkStep(files_, files_.makeDirectory(newFolder), "make folder", newFolder);
        madeNew_ = true;
        setPhase(SwapPhase::Writing);
        for (const NewFile& file : plan_.newFiles) {
            if (file.bytes) {
                writeFile(files_, scratchPath(file.path), *file.bytes);
            } else {
                writeFile(files_, scratchPath(file.path), file.make(files_));
            }
            if (breakflag::pending()) throw BreakRequested{};
        }
        checkStep(files_, files_.sync(newFolder), "sync", newFolder);
        checkStep(files_, files_.makeDirectory(oldFolder), "make folder", oldFolder);
        madeOld_ = true;
    }

    void renameUnderLock() {
        const std::unique_ptr<FolderLock> lock =
            lockForRenames(files_, plan_.lockedFolder, plan_.lockWaitMilliseconds, report_.unlocked);
        // From here on a break waits: the renames run to their end.
        if (breakflag::pending()) throw BreakRequested{};
        std::vector<Move> out, in;
        try {
            setPhase(SwapPhase::MovingAside);
            for (const std::string& path : plan_.oldFiles) move(path, scratchOf(oldFolder, path), out);
            setPhase(SwapPhase::MovingIn);
            for (const NewFile& file : plan_.newFiles) move(scratchOf(newFolder, file.path), file.path, in);
            syncFoldersOf(files_, journal_.newFiles);
        } catch (const DosFailure&) {
            takeBack(out, in);
            throw;
        }
        // The new files are all in place: from here nothing is taken back.
        try {
            setPhase(SwapPhase::Cleaning);
        } catch (const DosFailure&) {
            // The journal still says the files are moving: the next run
            // finishes the clean-up, and the editions wait for it.
            report_.leftOver.push_back(files_.nativePath(swapJournal::path) +
                                       " (it still says the files are being moved in: the searches refuse the "
                                       "folder until ntsearch-import --recover runs)");
        }
    }

    void move(const std::string& from, const std::string& to, std::vector<Move>& done) {
        checkStep(files_, files_.rename(from, to), "rename", from);
        done.push_back({from, to});
    }

    // Undoes the renames after a failure: the new files back into their
    // scratch folder, then, once the journal says so, the old ones back.
    // A failure on the way leaves the journal right for the next run.
    void takeBack(const std::vector<Move>& out, const std::vector<Move>& in) {
        try {
            moveBack(files_, in);
        } catch (const DosFailure&) {
            throw SwapUnfinished{"the new files could be neither moved in completely nor taken back (" +
                                 where(files_, in.size(), plan_.newFiles.size() - in.size(), newFolder, "new files") +
                                 ")"};
        }
        try {
            if (!in.empty() || !out.empty()) setPhase(SwapPhase::MovingAside);
            moveBack(files_, out);
        } catch (const DosFailure&) {
            throw SwapUnfinished{"the old files could not all be put back (" +
                                 where(files_, plan_.oldFiles.size() - out.size(), out.size(), oldFolder, "old files") +
                                 "; the new files are all in " + files_.nativePath(newFolder) + ")"};
        }
    }

    // The scratch folders once the new files stand: the old files go, and
    // only then the journal, which tells the next run that what is left of
    // them is to be removed.
    void removeBoth() {
        std::vector<std::string>& left = report_.leftOver;
        for (std::string& l : removeScratch(files_, oldFolder)) left.push_back(std::move(l));
        if (left.empty()) left = removeScratch(files_, newFolder);
        else left.push_back(files_.nativePath(newFolder));
    }

    // The scratch folder of the new files, by the names it may hold: a
    // listing fails once a break is pending.
    void removeNewFolder() {
        bool removed = true;
        auto remove = [&](const std::string& path) {
            const DosError error = files_.removeFile(path);
            removed = removed && (error == DosError::None || meansMissing(error));
        };
        for (const NewFile& file : plan_.newFiles) remove(scratchOf(newFolder, file.path));
        remove(inFolder(newFolder, std::string(swapJournal::fileName) + ".next"));
        // The journal goes last, once the rest has gone: it tells the next
        // run that whatever is left is of no use.
        if (!removed) return;
        remove(std::string(swapJournal::path));
        (void)files_.removeDirectory(newFolder);
    }

    void setPhase(SwapPhase phase) {
        journal_.phase = phase;
        writeJournal(files_, journal_);
    }

    FileServices& files_;
    const SwapPlan& plan_;
    SwapJournal journal_;
    SwapReport report_;
    bool madeNew_ = false, madeOld_ = false;  // the scratch folders this run made
};

// The phase and the files of a swap that a run before the journal left,
// read from the files: that swap moved every old file aside before it
// moved a new one in, and had no folder of old files when the directory
// held no book.
SwapJournal journalFromContent(const std::vector<std::string>& inDirectory, const std::vector<std::string>& inNew,
                               const std::vector<std::string>& inOld, bool hasNew, bool hasOld) {
    SwapJournal journal;
    journal.newFiles = inNew;
    journal.oldFiles = inOld;
    const bool overlap = std::any_of(inNew.begin(), inNew.end(), [&](const std::string& n) { return holds(inDirectory, n); });
    if (hasNew && hasOld) {
        // An old file still beside its new one: the old ones were moving out.
        journal.phase = overlap ? SwapPhase::MovingAside : SwapPhase::MovingIn;
    } else if (hasNew) {
        // New files moved in beside none of their kind: the directory had
        // no book and they were moving in; else they were still written.
        const bool anyInPlace = std::any_of(inDirectory.begin(), inDirectory.end(), [](const std::string& n) {
            return n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0;
        });
        journal.phase = !overlap && anyInPlace ? SwapPhase::MovingIn : SwapPhase::Writing;
    } else {
        // Only the old files: cleaning when every one has its new file in
        // place, else a swap that was taken back only in part.
        const bool allReplaced =
            std::all_of(inOld.begin(), inOld.end(), [&](const std::string& n) { return holds(inDirectory, n); });
        journal.phase = allReplaced ? SwapPhase::Cleaning : SwapPhase::MovingAside;
    }
    return journal;
}

// The journal the scratch folder holds, or none when it holds none that reads whole.
std::optional<SwapJournal> readJournal(FileServices& files, const std::vector<std::string>& inNew) {
    if (!holds(inNew, swapJournal::fileName)) return std::nullopt;
    std::unique_ptr<ByteSource> source;
    checkStep(files, files.openRead(std::string(swapJournal::path), source), "open", swapJournal::path);
    std::string text;
    try {
        text = readAll(*source, swapJournal::path);
    } catch (DosFailure& failure) {
        failure.place = "read " + files.nativePath(swapJournal::path);
        failure.systemError = files.lastSystemError();
        throw;
    }
    checkStep(files, source->close(), "close", swapJournal::path);
    return parseJournal(text);
}

std::vector<std::string> withoutJournal(std::vector<std::string> names) {
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n.rfind(swapJournal::fileName, 0) == 0; }),
                names.end());
    return names;
}

}  // namespace

SwapReport swapFiles(FileServices& files, const SwapPlan& plan) { return Swap(files, plan).run(); }

std::string scratchPath(std::string_view path) { return scratchOf(newFolder, path); }

bool hasScratchFolders(FileServices& files) {
    const std::vector<std::string> entries = namesIn(files, "");
    return holds(entries, newFolder) || holds(entries, oldFolder);
}

std::string recoverSwap(FileServices& files, const std::string& lockedFolder, long lockWaitMilliseconds) {
    const std::vector<std::string> entries = namesIn(files, "");
    const bool hasNew = holds(entries, newFolder), hasOld = holds(entries, oldFolder);
    if (!hasNew && !hasOld) return {};
    const std::vector<std::string> inNew = hasNew ? namesIn(files, newFolder) : std::vector<std::string>{};
    const std::vector<std::string> inOld = hasOld ? namesIn(files, oldFolder) : std::vector<std::string>{};
    std::optional<SwapJournal> journal = readJournal(files, inNew);
    if (!journal) journal = journalFromContent(entries, withoutJournal(inNew), inOld, hasNew, hasOld);

    // Only the moves need the searches kept out.
    std::unique_ptr<FolderLock> lock;
    if (mayHoldMix(journal->phase) && holds(entries, lockedFolder)) {
        bool unlocked = false;
        lock = lockForRenames(files, lockedFolder, lockWaitMilliseconds, unlocked);
    }
    std::string done;
    switch (journal->phase) {
        case SwapPhase::Writing:
            done = "an import stopped while it wrote its files: the folder kept its old text";
            break;
        case SwapPhase::MovingAside:
            moveBackFrom(files, oldFolder, inOld, journal->oldFiles);
            done = "an import stopped while it moved the books: the old text was put back";
            break;
        case SwapPhase::MovingIn:
            moveBackFrom(files, newFolder, inNew, journal->newFiles);
            journal->phase = SwapPhase::Cleaning;
            if (hasNew) writeJournal(files, *journal);
            done = "an import stopped while it moved the books: the new text was moved in completely";
            break;
        case SwapPhase::Cleaning:
            done = "an import stopped while it removed its scratch folders: the new text stands";
            break;
    }
    lock.reset();
    // The old files go only once the new text stands whole; the new folder
    // holds nothing that belongs elsewhere now, and goes last, with the journal.
    const bool newTextStands = journal->phase == SwapPhase::Cleaning;
    std::vector<std::string> left;
    if (hasOld) left = newTextStands ? removeScratch(files, oldFolder) : removeEmptied(files, oldFolder);
    if (left.empty() && hasNew) left = removeScratch(files, newFolder);
    if (!left.empty()) {
        DosFailure failure{DosError::AccessDenied, "remove " + left.front(), files.lastSystemError()};
        throw failure;
    }
    return done;
}
