#pragma once
// Where the dictionary's two files are, and reading them through the file
// services. A dictionary is named by its .dict file; its .info file is the
// one beside it of the same name.

#include <optional>
#include <string>
#include <string_view>

#include "files/file_services.h"
#include "forms/dictionary.h"

// Where this build puts its copy (build/dictionary/polish.dict), whether or
// not it made one.
std::string_view buildTreeDictionary();
// Where an installation under the prefix this build was configured with
// puts it (/usr/local/share/ntsearch/polish.dict by default).
std::string_view installedDictionary();

// The .dict file to read: explicitPath when one is given (--dictionary;
// it is not tested: reading a missing one is the error to report);
// otherwise the first of these that exists: the build tree's copy, the
// installed copy beside the program (programDirectory/../share/ntsearch,
// when programDirectory is given), the installed copy under the prefix the
// build was configured with. nullopt when none exists.
std::optional<std::string> findDictionary(FileServices& files, std::string_view explicitPath,
                                          std::string_view programDirectory = {});

// The .info file beside a .dict file: its name with the extension replaced.
std::string infoPathFor(std::string_view dictPath);

// Reads and checks the dictionary at dictPath and its .info file. On
// failure returns nullopt; error names the file and what is wrong.
std::optional<Dictionary> readDictionary(FileServices& files, const std::string& dictPath, std::string& error);
