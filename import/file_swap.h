#pragma once
// Replaces a set of files in the data directory so that, whatever stops
// it, the directory holds the old set or the new one, and no file that was
// there is lost. The new files are written into a scratch folder and
// synced; under an exclusive lock on the result folder (which the editions
// lock shared while they read), the old files are moved into a second
// scratch folder and the new ones into place. Before each phase the
// journal (common/swap_journal.h) says where the swap is, so that the next
// run can finish or undo it (recoverSwap) from the journal and the files.
// A file is at every moment in the directory, in the scratch folder of the
// new files or in that of the old ones.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/swap_journal.h"
#include "files/file_services.h"

struct NewFile {
    std::string path;                   // DOS path in the data directory; its last name is the only one of the set
    const std::string* bytes = nullptr; // outlives the swap; or, when null:
    // The bytes, made once the files before this one in the plan are
    // written and synced at their scratchPath (a file that names their
    // sizes and times: a rename keeps both). May throw DosFailure, which
    // fails the swap with the directory as it was.
    std::function<std::string(FileServices&)> make;
};

// Where the swap writes a new file that goes to path, before it moves it in.
std::string scratchPath(std::string_view path);

struct SwapPlan {
    std::vector<NewFile> newFiles;
    std::vector<std::string> oldFiles;  // DOS paths of the files replaced or removed
    std::string lockedFolder;           // the folder the editions lock; its lock is taken during the renames
    long lockWaitMilliseconds = 30'000;
};

// A swap that could be neither finished nor undone: the directory may hold
// parts of both sets until the next run finishes the swap. The message
// says where the files are.
struct SwapUnfinished {
    std::string message;
};

// What a swap reports besides its failures: warnings, one line each.
struct SwapReport {
    bool unlocked = false;             // the file system has no locks: the swap ran without one
    std::vector<std::string> leftOver; // clean-up steps that failed after a complete swap
};

// Swaps plan's files in. Throws DosFailure (its place names the file),
// BreakRequested (a break before the renames), or ImportRefused (the lock
// did not come in time) with the directory as it was; SwapUnfinished when
// a failure left a mix that could not be taken back.
SwapReport swapFiles(FileServices& files, const SwapPlan& plan);

// Finishes or undoes a swap that an earlier run left, taking lockedFolder's
// lock while it moves files. Returns what it did, one line, or "" when the
// directory holds no scratch folder. Throws DosFailure when a step fails:
// the journal then still tells the next run where to go on.
std::string recoverSwap(FileServices& files, const std::string& lockedFolder, long lockWaitMilliseconds);

// True when the data directory holds a scratch folder of a swap.
bool hasScratchFolders(FileServices& files);
