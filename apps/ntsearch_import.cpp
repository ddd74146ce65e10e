// The importer: the 27 book files and their forms index made from a Bible
// text, the index made again, or the books checked.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/dos_file_system.h"
#include "import/import_command.h"

namespace {

// The folder the running program is in, where an installed dictionary is
// looked for beside it; empty when the system does not say.
std::string programDirectory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    ImportCommand command = parseImportCommand(std::vector<std::string>(argv + 1, argv + argc));
    command.programDirectory = programDirectory();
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
        case ImportCommand::Index:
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
