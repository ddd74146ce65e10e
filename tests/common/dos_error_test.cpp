#include "common/dos_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "tests/support/dos_error_print.h"
#include "tests/support/scratch_dir.h"

namespace {

TEST(DosError, ErrnoTable) {
    struct Case {
        int errnoValue;
        DosError expected;
    } cases[] = {
        {ENOENT, DosError::FileNotFound},     {ENOTDIR, DosError::PathNotFound},
        {ENAMETOOLONG, DosError::PathNotFound},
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

// Opens a file and closes it again; the errno of a failed open, else 0.
int openFails(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

// The errno of a write of one byte to a file, 0 when it is stored.
int writeFails(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int result = ::write(fd, "x", 1) == 1 ? 0 : errno;
    ::close(fd);
    return result;
}

// The errno of an open in a child whose limit of descriptors is the lowest
// free one, so that no further file can be opened; -1 when the child could
// not be made.
int openFailsAtTheLimit(const std::string& path) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int probe = ::open("/dev/null", O_RDONLY);
        if (probe < 0) ::_exit(255);
        ::close(probe);
        const rlimit limit{static_cast<rlim_t>(probe), static_cast<rlim_t>(probe)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(255);
        ::_exit(openFails(path, O_RDONLY));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

// Calls that fail for real, as root too, and the DOS number the failure
// maps to: the errno each gives is the one the table is written for.
TEST(DosError, RealFailuresMapToTheirDosNumbers) {
    ScratchDir dir;
    dir.writeFile("file", "x");
    dir.makeDir("folder");
    ASSERT_EQ(::mkfifo(dir.at("fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::function<int()> call;  // the errno of its failure
        int errnoValue;
        DosError expected;
    } cases[] = {
        {"a missing file", [&] { return openFails(dir.at("missing"), O_RDONLY); }, ENOENT, DosError::FileNotFound},
        {"a file as a folder", [&] { return openFails(dir.at("file/x"), O_RDONLY); }, ENOTDIR,
         DosError::PathNotFound},
        {"a name too long", [&] { return openFails(dir.at(std::string(300, 'n')), O_RDONLY); }, ENAMETOOLONG,
         DosError::PathNotFound},
        {"a folder opened for writing", [&] { return openFails(dir.at("folder"), O_WRONLY); }, EISDIR,
         DosError::AccessDenied},
        {"no descriptor left", [&] { return openFailsAtTheLimit(dir.at("file")); }, EMFILE,
         DosError::TooManyOpenFiles},
        {"a write to a full device", [] { return writeFails("/dev/full"); }, ENOSPC, DosError::DiskFull},
        {"a FIFO with no reader", [&] { return openFails(dir.at("fifo"), O_WRONLY | O_NONBLOCK); }, ENXIO,
         DosError::DriveNotReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int failure = c.call();
        ASSERT_EQ(failure, c.errnoValue);
        EXPECT_EQ(dosErrorFromErrno(failure), c.expected);
    }
}

}  // namespace
