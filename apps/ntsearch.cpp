// The extended edition: the reference list and the context file.
#include "files/dos_file_system.h"
#include "console/terminal.h"
#include "search/search_driver.h"

int main() {
    Terminal terminal;
    DosFileSystem files(".");
    return SearchDriver(Edition::Extended, terminal.console(), files).run();
}
