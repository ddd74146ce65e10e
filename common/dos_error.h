#pragma once
// Error numbers as DOS reports them, and the stop that ends the program on one.

#include <string>
#include <string_view>
#include <utility>

enum class DosError : int {
    None = 0,
    InvalidFunction = 1,     // also a lock that the file system does not offer
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidData = 13,
    SharingViolation = 32,   // a lock held by another program
    LockViolation = 33,      // a folder that an unfinished import left locked to searches
    DiskFull = 101,          // also any write that stores fewer bytes than given
    WriteProtected = 150,    // 150 + critical-error code 0
    DriveNotReady = 152,     // 150 + 2
    GeneralFailure = 162,    // 150 + 12: EIO and everything not named above
};

// The DOS number for an errno value of a failed file call.
DosError dosErrorFromErrno(int errnoValue);

// Thrown by every failed file or console operation that the program cannot go
// on from. The driver catches it and shows "Runtime error NNN at PLACE.";
// nothing is flushed on the way, so buffered result output is lost.
struct DosFailure {
    DosError error;
    std::string place;     // operation and file, code page 852 bytes
    int systemError = 0;   // the errno behind error, when known: for messages that say more
};

// Thrown by a console operation once Ctrl+Break (or a terminating signal)
// has been seen; the driver ends the run with status 255.
struct BreakRequested {};

// Throws DosFailure unless error is None; its place is the operation, a
// space and the file, put together only then: reads and writes call this
// once per block.
inline void throwOnFailure(DosError error, std::string_view operation, std::string_view file) {
    if (error == DosError::None) return;
    std::string place(operation);
    place += ' ';
    place += file;
    throw DosFailure{error, std::move(place)};
}
