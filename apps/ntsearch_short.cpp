// The short edition: the reference list only.
#include "files/dos_file_system.h"
#include "console/terminal_console.h"
#include "search/search_driver.h"

int main() {
    TerminalConsole console;
    DosFileSystem files(".");
    return SearchDriver(Edition::Short, console, files).run();
}
