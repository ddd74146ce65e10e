#pragma once
// A whole import run through file services held in memory, with what it
// said on standard error.

#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"

struct ImportRun {
    int status;
    std::string err;
};

// Runs the command line arguments over files; the swap waits for no lock
// (the memory double never makes one wait).
ImportRun runWith(MemoryFileSystem& files, const std::vector<std::string>& arguments);
