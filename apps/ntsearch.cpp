// The extended edition: the reference list and the context file.
#include "apps/command_line.h"
#include "apps/memory_policy.h"
#include "console/terminal.h"
#include "files/dos_file_system.h"
#include "files/spill_file.h"
#include "search/search_driver.h"

int main(int argc, char** argv) {
    useFewAddressSpaceChanges();
    if (auto status = commandline::handle(argc, argv, "ntsearch", Edition::Extended)) return *status;
    Terminal terminal;
    DosFileSystem files(".");
    // Records of books ahead that outgrow their memory wait in scratch files.
    const ParallelScan::Limits limits{.spillDirectory = SpillFile::systemDirectory()};
    return SearchDriver(Edition::Extended, terminal.console(), files, SearchDriver::chooseWorkers, limits).run();
}
