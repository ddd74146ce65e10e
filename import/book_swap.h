#pragma once
// The import's own files in the data directory: the book files and their
// forms index, put in place together by the swap of import/file_swap.h,
// and the result folders the editions write into.

#include <array>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "files/file_services.h"
#include "import/file_swap.h"
#include "import/importer.h"
#include "search/book_table.h"
#include "search/forms_index.h"

// The folder the editions lock while they read the books.
inline constexpr std::string_view resultFolder = "slownik";

// The book file's name as the book table gives it: "Mateusz.txt".
std::string bookFile(const BookName& name);

// The book files the data directory already holds, by their names there
// (found up to case, as the editions find them), in the table's order;
// booksInDirectory puts each at its book's place. Throws DosFailure when
// the directory cannot be listed.
std::array<std::optional<std::string>, 27> booksInDirectory(FileServices& files);
std::vector<std::string> existingBooks(FileServices& files);

// Makes the result folders slownik, slownik/dat and slownik/wrs, those
// missing, then runs swap; when swap throws, the folders made are taken
// back, unless a swap left unfinished still needs them (SwapUnfinished).
void inResultFolders(FileServices& files, const std::function<void()>& swap);

// Throws ImportRefused when book files exist and force is not set;
// DosFailure when the directory cannot be listed.
void checkDataDirectory(FileServices& files, bool force);

// Makes the result folders when missing, and swaps the books in, with
// index in place of the old index (its books are set to the new books'
// stamps as written); with no index, the old one goes with the old books. See
// swapFiles for what it throws; the directory is then as it was, the
// result folders it made taken back. Appends to report the files removed
// because the source lacks them, and the warnings of the swap.
void replaceBooks(FileServices& files, const ImportedBooks& books, FormsIndex* index,
                  std::vector<std::string>& report, long lockWaitMilliseconds = 30'000);

// Appends to report the swap's warnings.
void reportSwap(FileServices& files, const SwapReport& swapped, std::vector<std::string>& report);
