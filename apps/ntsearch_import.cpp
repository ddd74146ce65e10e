// The importer: the 27 book files made from a Bible text, or checked.
#include <cstdio>
#include <string>
#include <vector>

#include "files/dos_file_system.h"
#include "import/import_command.h"

int main(int argc, char** argv) {
    const ImportCommand command = parseImportCommand(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.kind) {
        case ImportCommand::Help:
            printImportHelp(stdout);
            return std::fflush(stdout) == 0 ? importstatus::done : importstatus::refused;
        case ImportCommand::Version:
            std::printf("ntsearch-import %s\n", NTSEARCH_VERSION);
            return std::fflush(stdout) == 0 ? importstatus::done : importstatus::refused;
        case ImportCommand::Check: {
            DosFileSystem files(command.target);
            return runCheck(command.target, files);
        }
        case ImportCommand::Import:
        case ImportCommand::Recover: {
            DosFileSystem files(command.target);
            return runImport(command, files);
        }
        case ImportCommand::Wrong:
            break;
    }
    std::fprintf(stderr, "ntsearch-import: %s (try 'ntsearch-import --help')\n", command.wrong.c_str());
    return importstatus::wrongUsage;
}
