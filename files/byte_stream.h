#pragma once
// The raw ends of an open file: a source of blocks and a sink for blocks.
// The real ones wrap a descriptor; tests put doubles in their place to inject
// faults that a real file cannot be made to show (an I/O error mid-read).

#include <cstddef>
#include <cstdint>

#include "common/dos_error.h"

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to capacity bytes; got = 0 with None means the end of the file.
    virtual DosError read(std::uint8_t* into, std::size_t capacity, std::size_t& got) = 0;
    virtual DosError close() = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Makes the file ready for writing. A file opened for appending is cut at
    // its end-of-text mark here, not at the open, so that a caller can open
    // several files first and change none of them unless all opens succeed.
    virtual DosError begin() { return DosError::None; }
    // Stores size bytes; a short write is DiskFull.
    virtual DosError write(const std::uint8_t* bytes, std::size_t size) = 0;
    virtual DosError close() = 0;
};
