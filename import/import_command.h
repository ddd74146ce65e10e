#pragma once
// The importer's command line: what the arguments ask for, and the runs
// they start. The report goes to standard error, --check's findings to
// standard output.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "files/file_services.h"
#include "import/importer.h"
#include "import/readers.h"

struct ImportCommand {
    enum Kind { Import, Check, Recover, Index, Help, Version, Wrong };
    Kind kind = Wrong;
    std::optional<SourceForm> form;  // none: recognised from the content
    ImportOptions options;
    bool force = false;
    bool wait = false;     // wait for another import into the same folder to end
    std::string source;    // a file, "-" for standard input, or a folder of USFM files
    std::string target = ".";  // the data directory; for --check also a single book file
    std::string dictionary;    // --dictionary: the .dict file; empty: looked for (forms/dictionary_files.h)
    // Not from the arguments: the program's own folder, set by main, where
    // an installed dictionary beside it is looked for (empty: not there).
    std::string programDirectory;
    std::string wrong;     // Wrong: what is wrong, for the one-line message
};

ImportCommand parseImportCommand(const std::vector<std::string>& arguments);

namespace importstatus {
constexpr int done = 0;
constexpr int refused = 1;  // also: --check found faults
constexpr int wrongUsage = 2;
constexpr int interrupted = 130;  // SIGINT
constexpr int terminated = 143;   // SIGTERM, SIGHUP
}  // namespace importstatus

void printImportHelp(std::FILE* out);

// Each returns the exit status. files: the file services whose data
// directory is command.target. runImport runs an Import, a Recover or an
// Index.
// lockWaitMilliseconds: how long the swap waits for the searches.
int runImport(const ImportCommand& command, FileServices& files, long lockWaitMilliseconds = 30'000);
int runCheck(const std::string& target, FileServices& files);
