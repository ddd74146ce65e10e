#pragma once
// Puts the imported book files into the data directory so that nothing is
// lost: the new files are written into a scratch folder and synced; only
// then are the old book files moved into a second scratch folder and the new
// ones moved into place, and the old folder removed. A failure or a break
// before the renames leaves the directory as it was, with no scratch folder;
// a rename that fails moves back what was moved; a break during the renames
// takes effect once they are done.

#include <string>
#include <vector>

#include "files/file_services.h"
#include "import/importer.h"

// The scratch folders, in the data directory.
inline constexpr std::string_view newFolder = "ntsearch-import.new";
inline constexpr std::string_view oldFolder = "ntsearch-import.old";

// The book files the data directory already holds, by their names there
// (found up to case, as the editions find them); none when it is missing.
// Throws DosFailure when it cannot be listed.
std::vector<std::string> existingBooks(FileServices& files);

// Throws ImportRefused when a scratch folder is left from a run that was
// stopped during its renames, or when book files exist and force is not set;
// DosFailure when the directory cannot be listed.
void checkDataDirectory(FileServices& files, bool force);

// Writes the books and makes the result folders slownik/dat and slownik/wrs
// when missing. Throws DosFailure (the place names the file) when a file
// operation fails, BreakRequested when a break came before the renames;
// the directory is then as it was. Appends to report the book files removed
// because the source lacks them.
void replaceBooks(FileServices& files, const ImportedBooks& books, std::vector<std::string>& report);
