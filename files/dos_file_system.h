#pragma once
// DOS-style file services on the Linux file system.
//
// Paths are formed as on DOS: code page 852 bytes, components separated by a
// backslash, relative to the root directory given at construction (the
// current directory for the programs). Each component is resolved
// case-insensitively, as DOS does; a new file is created under the name as
// given. Names are converted to UTF-8 for the file system.

#include <memory>
#include <string>
#include <string_view>

#include "files/byte_stream.h"
#include "common/dos_error.h"

class DosFileSystem {
public:
    explicit DosFileSystem(std::string rootDirectory = ".");

    // The find-first existence test (search attribute 32): true only when the
    // path names a regular file. '?' and '*' in the last component match by
    // pattern, case-insensitively. Any failure means false.
    bool exists(std::string_view dosPath) const;

    // Opens an existing file for reading.
    DosError openRead(std::string_view dosPath, std::unique_ptr<ByteSource>& source) const;

    // Creates a new file, emptying an existing one at once.
    DosError create(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) const;

    // Opens an existing file for appending (FileNotFound when it is missing).
    // The file is not changed until the sink's begin(): then, when a byte 26
    // stands among its last 128 bytes, it is cut at the first such byte and
    // writing continues from the cut, else from the end.
    DosError openAppend(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) const;

    // The Linux path a DOS path resolves to (an existing entry where one
    // matches, else the name as given). For messages and tests.
    std::string resolve(std::string_view dosPath) const;

private:
    std::string root_;
};
