/*
 * Checks the translation of errno values from system calls to DOS error codes, one table row at a
 * time, including an errno of 0.
 */
#include "common/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/dos_error_print.h"

namespace {

// Several errno values share one DOS code, as EACCES, EPERM and EISDIR do with AccessDenied, so
// the original errno cannot be recovered from the code alone.
TEST(DosError, ErrnoTable) {
    struct Case {
        int errnoValue;
        DosError expected;
    } cases[] = {
        {ENOENT, DosError::FileNotFound},     {ENOTDIR, DosError::PathNotFound},
        {EMFILE, DosError::TooManyOpenFiles}, {ENFILE, DosError::TooManyOpenFiles},
        {EACCES, DosError::AccessDenied},     {EPERM, DosError::AccessDenied},
        {EISDIR, DosError::AccessDenied},     {ENOSPC, DosError::DiskFull},
        {EDQUOT, DosError::DiskFull},         {EROFS, DosError::WriteProtected},
        {ENXIO, DosError::DriveNotReady},     {ENODEV, DosError::DriveNotReady},
        {ENOMEDIUM, DosError::DriveNotReady}, {EIO, DosError::GeneralFailure},
        {EBADF, DosError::GeneralFailure},    {EINVAL, DosError::GeneralFailure},
        {0, DosError::GeneralFailure},  // never None: a failure must stay a failure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(dosErrorFromErrno(c.errnoValue), c.expected);
    }
}

}  // namespace
