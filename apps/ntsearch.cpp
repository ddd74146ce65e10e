// The extended edition: the reference list and the context file.
#include "apps/command_line.h"
#include "console/terminal.h"
#include "files/dos_file_system.h"
#include "search/search_driver.h"

int main(int argc, char** argv) {
    SearchMode mode = SearchMode::Exact;
    if (auto status = commandline::handle(argc, argv, "ntsearch", Edition::Extended, mode)) return *status;
    Terminal terminal;
    DosFileSystem files(".");
    return SearchDriver(Edition::Extended, terminal.console(), files, bookLockWaitMilliseconds, mode).run();
}
