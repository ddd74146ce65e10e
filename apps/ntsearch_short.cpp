// The short edition: the reference list only.
#include "files/dos_file_system.h"
#include "console/terminal.h"
#include "search/search_driver.h"

int main() {
    Terminal terminal;
    DosFileSystem files(".");
    return SearchDriver(Edition::Short, terminal.console(), files).run();
}
