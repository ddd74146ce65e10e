/*
 * Brings the imported books and their forms index into the data directory as one swap, and reports
 * what went away. checkDataDirectory is the question asked beforehand, whether old books may be
 * replaced; replaceBooks does the work: it has the result folders made, lists old and new files in
 * a plan, and hands the plan to swapFiles. Both find the old books through booksInDirectory, so
 * what is refused without force is the same set that is replaced with it.
 */
#include "import/book_swap.h"

#include "files/dos_name.h"
#include "import/index_swap.h"
#include "search/book_table.h"

namespace {

// The entries of the data directory, which the import has made. A listing
// that fails throws, whatever its error: taken as empty, the directory's
// book files would be replaced unasked.
std::vector<std::string> dataEntries(FileServices& files) {
    std::vector<std::string> entries;
    if (const DosError error = files.listDirectory("", entries); error != DosError::None)
        throwOnFailure(error, "list", files.nativePath(""));
    return entries;
}

// made is filled through the reference, not returned, so that the caller knows the folders already
// made even when a later one throws. The parent stands first in the list, as the other two are
// made inside it.
void makeResultFolders(FileServices& files, std::vector<std::string>& made) {
    for (std::string folder : {std::string(resultFolder), std::string(resultFolder) + "\\dat",
                               std::string(resultFolder) + "\\wrs"}) {
        std::vector<std::string> names;
        // Listing serves as the test for existence. Only PathNotFound leads to making the folder;
        // another error throws, as it does not show that the folder is missing.
        const DosError listed = files.listDirectory(folder, names);
        if (listed == DosError::None) continue;
        if (listed != DosError::PathNotFound) throwOnFailure(listed, "list", files.nativePath(folder));
        if (const DosError error = files.makeDirectory(folder); error != DosError::None)
            throwOnFailure(error, "make folder", files.nativePath(folder));
        // Noted only once it is made, so a folder that stood there before is not taken back.
        made.push_back(folder);
    }
}

}  // namespace

std::string bookFile(const BookName& name) { return name.str() + ".txt"; }

void inResultFolders(FileServices& files, const std::function<void()>& swap) {
    std::vector<std::string> made;
    try {
        makeResultFolders(files, made);
        swap();
    } catch (const SwapUnfinished&) {
        // This handler must stand before the general one, which would remove folders that the
        // unfinished swap still needs.
        throw;
    } catch (...) {
        // Backwards, so that the subfolders go before the folder that holds them. A failed removal
        // is ignored: the caller should get the error that ended the swap.
        for (auto it = made.rbegin(); it != made.rend(); ++it) (void)files.removeDirectory(*it);
        throw;
    }
}

std::array<std::optional<std::string>, 27> booksInDirectory(FileServices& files) {
    const std::vector<std::string> entries = dataEntries(files);
    const BookTable names = makeBookTable();
    std::array<std::optional<std::string>, 27> found;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const std::string& entry : entries) {
            // A matching name is not enough, the entry must also be found as a file. The
            // directory's own spelling is kept, so "MATEUSZ.TXT" is found for "Mateusz.txt" and
            // later named as it stands.
            if (sameName(entry, bookFile(names[i])) && files.findFile(entry) == DosError::None) {
                found[i] = entry;
                break;
            }
        }
    }
    return found;
}

std::vector<std::string> existingBooks(FileServices& files) {
    std::vector<std::string> found;
    for (const std::optional<std::string>& entry : booksInDirectory(files))
        if (entry) found.push_back(*entry);
    return found;
}

void checkDataDirectory(FileServices& files, bool force) {
    // Listed even when force is set, so a directory that cannot be listed throws in either case.
    const std::vector<std::string> existing = existingBooks(files);
    if (existing.empty() || force) return;
    std::string list;
    for (const std::string& name : existing) list += (list.empty() ? "" : ", ") + name;
    SourcePlace place;
    place.file = files.nativePath("");
    throw ImportRefused{place, "book files exist already (" + list + "): --force replaces all of them"};
}

void reportSwap(FileServices& files, const SwapReport& swapped, std::vector<std::string>& report) {
    if (swapped.unlocked)
        report.push_back("warning: the file system of " + files.nativePath("") +
                         " has no locks: a search during the import may see a mix of two texts");
    for (const std::string& left : swapped.leftOver)
        report.push_back("warning: left behind: " + left + " (the next import removes it)");
}

void replaceBooks(FileServices& files, const ImportedBooks& books, FormsIndex* index, std::vector<std::string>& report,
                  long lockWaitMilliseconds) {
    inResultFolders(files, [&] {
        const BookTable names = makeBookTable();
        SwapPlan plan;
        // The folder to lock must exist by now, which is why the plan is made and run inside
        // inResultFolders.
        plan.lockedFolder = std::string(resultFolder);
        plan.lockWaitMilliseconds = lockWaitMilliseconds;
        plan.oldFiles = existingBooks(files);
        const std::optional<std::string> oldIndex = existingFormsIndex(files);
        // The old index goes into the plan whether or not a new one follows, so it does not
        // outlast the books it was made from.
        if (oldIndex) plan.oldFiles.push_back(*oldIndex);
        std::vector<std::string> written;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!books.files[i]) continue;
            // The plan gets the address of the book's content, so books must stay unchanged until
            // swapFiles returns.
            plan.newFiles.push_back({bookFile(names[i]), &*books.files[i], {}});
            written.push_back(bookFile(names[i]));
        }
        // Last: its header names the books as they stand in the scratch folder.
        if (index) plan.newFiles.push_back(formsIndexFile(*index, written));
        const SwapReport swapped = swapFiles(files, plan);
        // Reached only when the swap did not throw, so no file is reported as removed that is
        // still there. A book missing from the source gets a line only if an old file of its name
        // was in the plan.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (books.files[i]) continue;
            for (const std::string& name : plan.oldFiles)
                if (sameName(name, bookFile(names[i])))
                    report.push_back("removed: " + name + " (the source lacks the book; the folder holds one text)");
        }
        if (oldIndex && !index)
            report.push_back("removed: " + std::string(resultFolder) + "/" + std::string(lastName(*oldIndex)) +
                             " (the forms index of the old books: without the dictionary no new one is made)");
        reportSwap(files, swapped, report);
    });
}
