#pragma once
// The forms index's file, slownik/formy.txt, in the swap: one more new file
// of an import, after the books it is made from, or the one new file of
// --index, which makes it for the book files a folder already holds.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/file_services.h"
#include "forms/dictionary.h"
#include "import/book_forms.h"
#include "import/file_swap.h"

// The DOS path of the forms index the data directory holds, found up to
// case as the editions find it; none when there is none. The caller has
// made slownik (makeResultFolders): a listing of it that fails, whatever
// its error, throws DosFailure.
std::optional<std::string> existingFormsIndex(FileServices& files);

// The header's stamps of books given as (name in the header, DOS path the
// size and time are read at), in their order. Throws DosFailure.
std::vector<BookStamp> bookStamps(FileServices& files, const std::vector<std::pair<std::string, std::string>>& books);

// The index as the last new file of a swap whose plan writes bookFiles (DOS
// paths in the data directory, named in the header as they are) before it:
// its text is made once they stand in the scratch folder, with the size and
// time of each there, which their rename into place keeps. index outlives
// the swap; its books are set then.
NewFile formsIndexFile(FormsIndex& index, const std::vector<std::string>& bookFiles);

// The report's lines on an index made from books book files.
std::vector<std::string> indexReport(const FormsIndex& index, const Coverage& coverage, std::size_t books);

// --index: makes the forms index of the book files the data directory
// holds and swaps it in for the old one (the result folders made when
// missing), the caller holding the directory's lock. Throws ImportRefused
// when the directory holds no book file, and what swapFiles throws, with
// the directory then as it was. Appends to report the missing books, what
// the index covers and the warnings of the swap.
void replaceFormsIndex(FileServices& files, const Dictionary& dictionary, std::vector<std::string>& report,
                       long lockWaitMilliseconds = 30'000);
