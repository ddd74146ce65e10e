// The short edition: the reference list only.
#include "apps/command_line.h"
#include "console/terminal.h"
#include "files/dos_file_system.h"
#include "search/search_driver.h"

int main(int argc, char** argv) {
    if (auto status = commandline::handle(argc, argv, "ntsearch-short", Edition::Short)) return *status;
    // Constructed only once the arguments leave a search to run, so help, version and argument
    // errors return before any Terminal exists.
    Terminal terminal;
    DosFileSystem files(".");
    return SearchDriver(Edition::Short, terminal.console(), files, bookLockWaitMilliseconds).run();
}
