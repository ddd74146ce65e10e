#pragma once
// The DOS file services the program uses: the find-first existence test and
// the three ways of opening a file. Paths are DOS paths in code page 852
// bytes, relative to the data directory. Every failure comes back as its DOS
// error number; nothing here stops the program.
//
// DosFileSystem is the one for the Linux file system; tests put one held in
// memory in its place, which can fail any chosen operation.

#include <cstdint>
#include <memory>
#include <string_view>

#include "common/dos_error.h"
#include "files/byte_stream.h"

class FileServices {
public:
    virtual ~FileServices() = default;

    // The find-first existence test with search attribute 32: None when a
    // regular file matches; '?' and '*' in the last component match by
    // pattern. FileNotFound or PathNotFound say that no such file exists
    // (see meansMissing); any other error is a failure of the search itself
    // (too many open files, access denied on a directory, an I/O error).
    virtual DosError findFile(std::string_view dosPath) = 0;

    // Opens an existing file for reading.
    virtual DosError openRead(std::string_view dosPath, std::unique_ptr<ByteSource>& source) = 0;

    // Creates a new file, emptying an existing one at once.
    virtual DosError create(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) = 0;

    // Opens an existing file for appending (FileNotFound when it is missing).
    // The file is not changed until the sink's begin(): then it is cut at
    // the end-of-text mark that appendOffset (files/end_mark.h) finds.
    virtual DosError openAppend(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) = 0;
};

// The answers of findFile that mean "no such file" rather than a failure.
inline bool meansMissing(DosError error) {
    return error == DosError::FileNotFound || error == DosError::PathNotFound;
}
