#include "import/book_swap.h"

#include "common/break_flag.h"
#include "files/dos_name.h"
#include "search/book_table.h"

namespace {

std::string inFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '\\';
    path += name;
    return path;
}

std::string bookFile(const BookName& name) { return name.str() + ".txt"; }

// Throws DosFailure naming the file as the file system names it.
void checkStep(FileServices& files, DosError error, std::string_view operation, std::string_view dosPath) {
    if (error != DosError::None) throwOnFailure(error, operation, files.nativePath(dosPath));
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

// Removes a scratch folder and the files named, as far as it goes: the
// cleaning after a failure must not hide the failure itself. The names are
// known, not listed: a listing fails once a break is pending.
void removeFolder(FileServices& files, std::string_view folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) (void)files.removeFile(inFolder(folder, name));
    (void)files.removeDirectory(folder);
}

struct Move {
    std::string from, to;
};

// Moves the files one after the other, each into done once moved; throws
// the first failure.
void moveAll(FileServices& files, const std::vector<Move>& moves, std::vector<Move>& done) {
    for (const Move& move : moves) {
        if (DosError error = files.rename(move.from, move.to); error != DosError::None)
            throwOnFailure(error, "rename", files.nativePath(move.from) + " to " + files.nativePath(move.to));
        done.push_back(move);
    }
}

// Moves back what moveAll moved, latest first.
void moveBack(FileServices& files, const std::vector<Move>& done) {
    for (auto it = done.rbegin(); it != done.rend(); ++it) (void)files.rename(it->to, it->from);
}

// Makes the folders the editions write their results into, those missing;
// made lists them, to be taken back after a failure.
void makeResultFolders(FileServices& files, std::vector<std::string_view>& made) {
    for (std::string_view folder : {"slownik", "slownik\\dat", "slownik\\wrs"}) {
        std::vector<std::string> names;
        if (files.listDirectory(folder, names) == DosError::None) continue;
        checkStep(files, files.makeDirectory(folder), "make folder", folder);
        made.push_back(folder);
    }
}

// The entries of the data directory; none when it is missing. A directory
// that cannot be listed throws: taken as empty, its book files would be
// replaced unasked.
std::vector<std::string> dataEntries(FileServices& files) {
    std::vector<std::string> entries;
    if (const DosError error = files.listDirectory("", entries); error != DosError::None) {
        if (!meansMissing(error)) throwOnFailure(error, "list", files.nativePath(""));
        entries.clear();
    }
    return entries;
}

}  // namespace

std::vector<std::string> existingBooks(FileServices& files) {
    const std::vector<std::string> entries = dataEntries(files);
    std::vector<std::string> found;
    for (const BookName& name : makeBookTable()) {
        for (const std::string& entry : entries) {
            if (sameName(entry, bookFile(name)) && files.findFile(entry) == DosError::None) {
                found.push_back(entry);
                break;
            }
        }
    }
    return found;
}

void checkDataDirectory(FileServices& files, bool force) {
    for (const std::string& entry : dataEntries(files)) {
        if (entry == newFolder || entry == oldFolder) {
            SourcePlace place;
            place.file = files.nativePath(entry);
            throw ImportRefused{
                place, std::string("a scratch folder left by an import that was stopped while it moved the book files (") +
                           (entry == newFolder ? "it holds new book files not yet moved in"
                                               : "it holds the old book files moved out") +
                           "): compare it with the book files beside it, keep what you need, and remove it"};
        }
    }
    const std::vector<std::string> existing = existingBooks(files);
    if (existing.empty() || force) return;
    std::string list;
    for (const std::string& name : existing) list += (list.empty() ? "" : ", ") + name;
    SourcePlace place;
    place.file = files.nativePath("");
    throw ImportRefused{place, "book files exist already (" + list + "): --force replaces all of them"};
}

namespace {

void swapBooks(FileServices& files, const ImportedBooks& books, std::vector<std::string>& report) {
    const BookTable names = makeBookTable();
    const std::vector<std::string> existing = existingBooks(files);

    std::vector<std::size_t> present;
    std::vector<std::string> written;  // the names of present, in the same order
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!books.files[i]) continue;
        present.push_back(i);
        written.push_back(bookFile(names[i]));
    }
    checkStep(files, files.makeDirectory(newFolder), "make folder", newFolder);
    bool oldMade = false;
    try {
        for (std::size_t k = 0; k < present.size(); ++k) {
            writeFile(files, inFolder(newFolder, written[k]), *books.files[present[k]]);
            if (breakflag::pending()) throw BreakRequested{};
        }
        checkStep(files, files.sync(newFolder), "sync", newFolder);
        if (!existing.empty()) {
            checkStep(files, files.makeDirectory(oldFolder), "make folder", oldFolder);
            oldMade = true;
        }
        // From here on a break waits: the renames run to their end.
        if (breakflag::pending()) throw BreakRequested{};
    } catch (...) {
        removeFolder(files, newFolder, written);
        if (oldMade) (void)files.removeDirectory(oldFolder);
        throw;
    }
    // All old files out before any new one in: an old name that differs
    // only in case (MATEUSZ.TXT) never stands beside the new file.
    std::vector<Move> out, in, movedOut, movedIn;
    for (const std::string& name : existing) out.push_back({name, inFolder(oldFolder, name)});
    for (const std::string& name : written) in.push_back({inFolder(newFolder, name), name});
    try {
        moveAll(files, out, movedOut);
        moveAll(files, in, movedIn);
        checkStep(files, files.sync(""), "sync", "");
    } catch (...) {
        moveBack(files, movedIn);
        moveBack(files, movedOut);
        removeFolder(files, newFolder, written);
        if (oldMade) (void)files.removeDirectory(oldFolder);
        throw;
    }
    (void)files.removeDirectory(newFolder);
    if (oldMade) removeFolder(files, oldFolder, existing);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (books.files[i]) continue;
        for (const std::string& name : existing)
            if (sameName(name, bookFile(names[i])))
                report.push_back("removed: " + name + " (the source lacks the book; the folder holds one text)");
    }
}

}  // namespace

void replaceBooks(FileServices& files, const ImportedBooks& books, std::vector<std::string>& report) {
    std::vector<std::string_view> made;
    try {
        makeResultFolders(files, made);
        swapBooks(files, books, report);
    } catch (...) {
        for (auto it = made.rbegin(); it != made.rend(); ++it) (void)files.removeDirectory(*it);
        throw;
    }
}
