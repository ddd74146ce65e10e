#pragma once
// The whole of one search run: the start screen, the phrase and result name,
// the existing-file question, the result files, the 27 books, the summary.

#include "console/console.h"
#include "files/dos_file_system.h"

enum class Edition { Extended, Short };

class SearchDriver {
public:
    SearchDriver(Edition edition, Console& console, const DosFileSystem& files);

    // Runs the search; returns the exit status: 0 after a completed search,
    // the DOS error number after a failed file or console operation, 255
    // after Ctrl+Break.
    int run();

private:
    // The run itself; failures and Ctrl+Break leave it by exception.
    void search();

    Edition edition_;
    Console& console_;
    const DosFileSystem& files_;
};
