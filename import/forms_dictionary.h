#pragma once
// The Polish dictionary that an import, or --index, makes the forms index
// with: the file named on the command line, else the build tree's copy,
// else an installed one (forms/dictionary_files.h says where).

#include <optional>
#include <string>

#include "files/file_services.h"
#include "forms/dictionary.h"

// Where the dictionary comes from, for a message about its absence.
extern const char* const dictionaryPackageAdvice;

// The dictionary read and checked. None when there is no dictionary to
// read (named is a file that does not exist, or named is empty and none is
// found): whyNone then says so. Throws ImportRefused when the file found
// does not load (damaged, cut short, unreadable), naming it and its fault.
// programDirectory: the program's own folder, where an installed copy is
// looked for beside it (empty: not looked for).
std::optional<Dictionary> loadFormsDictionary(FileServices& files, const std::string& named,
                                              const std::string& programDirectory, std::string& whyNone);
