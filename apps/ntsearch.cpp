// The extended edition: the reference list and the context file.
#include "apps/command_line.h"
#include "console/terminal_console.h"
#include "files/dos_file_system.h"
#include "search/search_driver.h"

int main(int argc, char** argv) {
    if (auto status = commandline::handle(argc, argv, "ntsearch", Edition::Extended)) return *status;
    TerminalConsole console;
    DosFileSystem files(".");
    return SearchDriver(Edition::Extended, console, files).run();
}
