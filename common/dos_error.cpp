#include "common/dos_error.h"

#include <cerrno>

namespace {

struct ErrnoEntry {
    int errnoValue;
    DosError error;
};

// The one place where Linux errors become DOS numbers. A missing directory
// of a path (3) against a missing file (2) is told apart by the path
// resolver, which knows which component was missing; ENOENT here is the file.
constexpr ErrnoEntry errnoTable[] = {
    {ENOENT, DosError::FileNotFound},
    {ENOTDIR, DosError::PathNotFound},
    {ENAMETOOLONG, DosError::PathNotFound},
    {EMFILE, DosError::TooManyOpenFiles},
    {ENFILE, DosError::TooManyOpenFiles},
    {EACCES, DosError::AccessDenied},
    {EPERM, DosError::AccessDenied},
    {EISDIR, DosError::AccessDenied},
    {ENOSPC, DosError::DiskFull},
    {EDQUOT, DosError::DiskFull},
    {EROFS, DosError::WriteProtected},
    {ENXIO, DosError::DriveNotReady},
    {ENODEV, DosError::DriveNotReady},
    {ENOMEDIUM, DosError::DriveNotReady},
};

}  // namespace

DosError dosErrorFromErrno(int errnoValue) {
    for (const ErrnoEntry& entry : errnoTable)
        if (entry.errnoValue == errnoValue) return entry.error;
    // EIO, and anything a DOS program could not have been told more precisely.
    return DosError::GeneralFailure;
}
