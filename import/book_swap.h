#pragma once
// The import's own files in the data directory: the book files, put in
// place by the swap of import/file_swap.h, and the result folders the
// editions write into.

#include <string>
#include <vector>

#include "files/file_services.h"
#include "import/file_swap.h"
#include "import/importer.h"

// The folder the editions lock while they read the books.
inline constexpr std::string_view resultFolder = "slownik";

// The book files the data directory already holds, by their names there
// (found up to case, as the editions find them). Throws DosFailure when
// it cannot be listed.
std::vector<std::string> existingBooks(FileServices& files);

// Throws ImportRefused when book files exist and force is not set;
// DosFailure when the directory cannot be listed.
void checkDataDirectory(FileServices& files, bool force);

// Makes the result folders slownik/dat and slownik/wrs when missing, and
// swaps the books in (see swapFiles for what it throws; the directory is
// then as it was, the result folders it made taken back). Appends to
// report the book files removed because the source lacks them, and the
// warnings of the swap.
void replaceBooks(FileServices& files, const ImportedBooks& books, std::vector<std::string>& report,
                  long lockWaitMilliseconds = 30'000);
