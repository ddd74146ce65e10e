/*
 * Makes the text of the forms index and puts it in place through a file swap, by two routes.
 * formsIndexFile gives an import's plan a new file whose text is made late, from books already in
 * the scratch folder; replaceFormsIndex reads the books a folder holds, builds the index and runs
 * a swap of its own. Both take the header's stamps from bookStamps, and a file call that fails
 * leaves by a throw.
 */
#include "import/index_swap.h"

#include <memory>

#include "files/dos_name.h"
#include "files/read_all.h"
#include "import/book_swap.h"
#include "search/book_table.h"

namespace {

// The DOS path as the report shows it: slownik/formy.txt.
std::string shown(std::string_view dosPath) {
    std::string path(dosPath);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// The whole book file at a DOS path.
std::string readBookFile(FileServices& files, const std::string& path) {
    std::unique_ptr<ByteSource> source;
    throwOnFailure(files.openRead(path, source), "open", files.nativePath(path));
    std::string bytes;
    try {
        bytes = readAll(*source, files.nativePath(path));
    } catch (...) {
        (void)source->close();
        // The failure of the read goes on to the caller; the result of the close is dropped so
        // that it can't take its place.
        throw;
    }
    // With the read done, a close that fails still counts: the bytes are then not returned.
    throwOnFailure(source->close(), "close", files.nativePath(path));
    return bytes;
}

}  // namespace

std::optional<std::string> existingFormsIndex(FileServices& files) {
    const std::string folder(resultFolder);
    std::vector<std::string> names;
    // The folder was made before: a listing that fails, even as missing,
    // is no folder without an index, which would go unkept.
    throwOnFailure(files.listDirectory(folder, names), "list", files.nativePath(folder));
    const std::string_view name = lastName(formsIndexPath);
    for (const std::string& entry : names) {
        const std::string path = folder + "\\" + entry;
        // The path keeps the entry's own spelling, so a file listed as FORMY.TXT comes back under
        // that name, ready to stand among a swap's old files. A listed name alone isn't enough:
        // findFile must succeed on it too.
        if (sameName(entry, name) && files.findFile(path) == DosError::None) return path;
    }
    return std::nullopt;
}

std::vector<BookStamp> bookStamps(FileServices& files, const std::vector<std::pair<std::string, std::string>>& books) {
    std::vector<BookStamp> stamps;
    for (const auto& [name, path] : books) {
        BookStamp stamp;
        stamp.file = name;
        throwOnFailure(files.fileStamp(path, stamp.size, stamp.modified), "read the size and time of",
                       files.nativePath(path));
        stamps.push_back(std::move(stamp));
    }
    return stamps;
}

NewFile formsIndexFile(FormsIndex& index, const std::vector<std::string>& bookFiles) {
    std::vector<std::pair<std::string, std::string>> books;
    // Two names for one book: the header gets the last part of its final path, while size and time
    // are read at its scratch path, where it stands when make runs.
    for (const std::string& file : bookFiles) books.emplace_back(lastName(file), scratchPath(file));
    NewFile file;
    file.path = std::string(formsIndexPath);
    // Runs later than this function, so books is captured by copy and index by reference. The
    // stamps must be set before formsIndexText, which writes them into the header.
    file.make = [&index, books](FileServices& files) {
        index.books = bookStamps(files, books);
        return formsIndexText(index);
    };
    return file;
}

std::vector<std::string> indexReport(const FormsIndex& index, const Coverage& coverage, std::size_t books) {
    std::vector<std::string> lines = {"forms index: " + shown(formsIndexPath) + ", " + std::to_string(coverage.types) +
                                      " word types of " + std::to_string(books) + " book file" +
                                      (books == 1 ? "" : "s") + ", dictionary " + index.dictionaryVersion};
    for (std::string& line : coverageReport(coverage)) lines.push_back(std::move(line));
    return lines;
}

void replaceFormsIndex(FileServices& files, const Dictionary& dictionary, std::vector<std::string>& report,
                       long lockWaitMilliseconds) {
    const BookTable names = makeBookTable();
    const std::array<std::optional<std::string>, 27> found = booksInDirectory(files);
    std::vector<std::pair<std::string, std::string>> present;
    std::string missing;
    std::size_t missingCount = 0;
    // found and names run in the same canonical order, so present and the list of missing names
    // keep it too. With the first and last books absent, missing reads "Mateusz.txt, Obj.txt" and
    // missingCount is 2.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (found[i]) {
            present.emplace_back(bookFile(names[i]), *found[i]);
        } else {
            missing += (missing.empty() ? "" : ", ") + bookFile(names[i]);
            ++missingCount;
        }
    }
    if (present.empty()) {
        SourcePlace place;
        place.file = files.nativePath("");
        throw ImportRefused{place, "the folder holds no book file (Mateusz.txt ... Obj.txt) to make the forms index "
                                   "of: import a text into it first"};
    }
    // Each time is taken before its book is read: a book changed while it
    // is read then looks changed to the searches, never the other way.
    FormsIndex index;
    Coverage coverage;
    {
        const std::vector<BookStamp> stamps = bookStamps(files, present);
        std::vector<std::string> bytes;
        // The views in books point into these strings. Growth of the vector would move the
        // strings, and a short one holds its characters inside itself, so its view would dangle;
        // the room is therefore taken beforehand.
        bytes.reserve(present.size());
        std::vector<std::string_view> books;
        for (const auto& book : present) {
            bytes.push_back(readBookFile(files, book.second));
            books.push_back(bytes.back());
        }
        index = indexOfBooks(books, Analyser(dictionary), dictionary.version(), coverage);
        // Set after the assignment above, which replaces the whole index and would wipe stamps
        // stored earlier. The block then ends and frees the books' bytes before the index text is
        // made.
        index.books = stamps;
    }
    const std::string text = formsIndexText(index);

    inResultFolders(files, [&] {
        SwapPlan plan;
        plan.lockedFolder = std::string(resultFolder);
        plan.lockWaitMilliseconds = lockWaitMilliseconds;
        // The plan holds a pointer to text, which must stay alive and unchanged until swapFiles
        // returns; no make function is given, as the text is ready.
        plan.newFiles.push_back({std::string(formsIndexPath), &text, {}});
        // Asked for in here, where the result folders exist, because a failed listing throws. A
        // first index has no old file to list.
        if (const std::optional<std::string> old = existingFormsIndex(files)) plan.oldFiles.push_back(*old);
        // The report gets its lines after this call, so a swap that throws adds none about an
        // index that isn't in place.
        const SwapReport swapped = swapFiles(files, plan);
        if (missingCount != 0)
            report.push_back("warning: " + std::to_string(missingCount) + " book file" +
                             (missingCount == 1 ? " is" : "s are") + " missing, the index holds none of " +
                             (missingCount == 1 ? "its" : "their") + " words: " + missing);
        for (std::string& line : indexReport(index, coverage, present.size())) report.push_back(std::move(line));
        reportSwap(files, swapped, report);
    });
}
