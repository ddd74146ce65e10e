// The extended edition: the reference list and the context file.
#include "files/dos_file_system.h"
#include "console/terminal_console.h"
#include "search/search_driver.h"

int main() {
    TerminalConsole console;
    DosFileSystem files(".");
    return SearchDriver(Edition::Extended, console, files).run();
}
