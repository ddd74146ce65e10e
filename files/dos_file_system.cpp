#include "files/dos_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/break_flag.h"
#include "common/code_page.h"
#include "files/dos_name.h"
#include "files/end_mark.h"

namespace {

// The one place that retries a call interrupted by a signal. A pending
// Ctrl+Break ends the wait instead, before the call or after it: the call
// then fails with EINTR. Never used for close(): on Linux the descriptor is
// gone even when close() reports EINTR.
template <typename Call>
auto retryInterrupted(Call call) {
    for (;;) {
        if (breakflag::pending()) {
            errno = EINTR;
            return decltype(call())(-1);
        }
        auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

// The errno behind the latest failure, which lastSystemError() gives.
int failedErrno = 0;

DosError lastError() {
    failedErrno = errno;
    return dosErrorFromErrno(errno);
}

// A missing entry on the way to the last component is a missing path.
DosError onTheWay(DosError error) { return error == DosError::FileNotFound ? DosError::PathNotFound : error; }

std::string join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// The error of a call on a Linux path that has just failed. ENOENT names
// the entry itself when its folder exists, else a folder on the way.
DosError failureAt(const std::string& path) {
    if (errno != ENOENT) return lastError();
    failedErrno = errno;
    const std::size_t cut = path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
    struct stat info{};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? DosError::FileNotFound : DosError::PathNotFound;
}

// Calls visit(linuxName) for each entry of a directory but "." and "..".
// The failure to open or read the directory comes back, ENOENT too: the
// entries are read with getdents64, since readdir takes its ENOENT for the
// end of the directory and so passes a listing cut short for a whole one.
template <typename Visit>
DosError forEachName(const std::string& directory, Visit visit) {
    int fd = retryInterrupted([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return lastError();
    alignas(dirent64) char block[32768];
    DosError error = DosError::None;
    for (;;) {
        const ssize_t got = retryInterrupted([&] { return ::getdents64(fd, block, sizeof block); });
        if (got <= 0) {
            if (got < 0) error = lastError();
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(block + at);
            at += entry->d_reclen;
            std::string_view name = entry->d_name;
            if (name != "." && name != "..") visit(name);
        }
    }
    ::close(fd);
    return error;
}

// Calls visit(linuxName, cp852Name) for each entry whose name has a code
// page 852 form; names that do not convert can match nothing.
template <typename Visit>
DosError forEachEntry(const std::string& directory, Visit visit) {
    return forEachName(directory, [&](std::string_view name) {
        if (auto dosName = utf8ToCp852(name)) visit(std::string(name), *dosName);
    });
}

// Looks up one DOS name in a Linux directory: linuxName is the entry of that
// name, else the first in byte order equal to it up to case, else the name
// as given. An error only when the directory could not be searched.
DosError resolveName(const std::string& directory, std::string_view dosName, std::string& linuxName) {
    linuxName = cp852ToUtf8(dosName);
    struct stat info{};
    if (::lstat(join(directory, linuxName).c_str(), &info) == 0) return DosError::None;
    if (errno != ENOENT) return lastError();
    std::optional<std::string> found;
    DosError error = forEachEntry(directory, [&](const std::string& name, const std::string& cp852) {
        if (sameName(cp852, dosName) && (!found || name < *found)) found = name;
    });
    if (found) linuxName = *found;
    // A directory that is not there can only be the root, which nothing
    // looked up: a folder missing on the way.
    return onTheWay(error);
}

// Looks up the directories of a path from root; directory is the Linux
// directory that holds the last component. PathNotFound when one is missing
// or is not a directory. On a failure directory goes on with the remaining
// components as given, for messages.
DosError resolveDirectories(const std::string& root, const DosPath& path, std::string& directory) {
    directory = root;
    DosError error = DosError::None;
    for (std::string_view part : path.directories) {
        std::string name = cp852ToUtf8(part);
        if (error == DosError::None) error = resolveName(directory, part, name);
        directory = join(directory, name);
        if (error != DosError::None) continue;
        struct stat info{};
        if (::stat(directory.c_str(), &info) != 0)
            error = onTheWay(lastError());
        else if (!S_ISDIR(info.st_mode))
            error = DosError::PathNotFound;
    }
    return error;
}

// The Linux path of a DOS path that names one file (no pattern).
DosError resolveFile(const std::string& root, std::string_view dosPath, std::string& linuxPath) {
    DosPath path;
    DosError error = splitDosPath(dosPath, path);
    if (error == DosError::None && isPattern(path.name)) error = DosError::PathNotFound;
    if (error != DosError::None) return error;
    std::string directory;
    if ((error = resolveDirectories(root, path, directory)) != DosError::None) return error;
    std::string name;
    if ((error = resolveName(directory, path.name, name)) != DosError::None) return error;
    linuxPath = join(directory, name);
    return DosError::None;
}

// None for a regular file (through symbolic links), FileNotFound for any
// other kind of entry or none at all.
DosError regularFile(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return lastError();
    return S_ISREG(info.st_mode) ? DosError::None : DosError::FileNotFound;
}

// Opens a DOS path. The open never waits (for the other end of a FIFO); the
// descriptor blocks as usual afterwards. A directory is never a file to DOS:
// opening one, which Linux allows for reading, is access denied.
DosError openPath(const std::string& root, std::string_view dosPath, int flags, int& fd) {
    std::string linuxPath;
    DosError error = resolveFile(root, dosPath, linuxPath);
    if (error != DosError::None) return error;
    fd = retryInterrupted([&] { return ::open(linuxPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666); });
    if (fd < 0) return lastError();
    struct stat info{};
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1 || ::fstat(fd, &info) != 0) {
        error = lastError();
    } else if (S_ISDIR(info.st_mode)) {
        error = DosError::AccessDenied;
    }
    if (error != DosError::None) {
        ::close(fd);
        fd = -1;
    }
    return error;
}

DosError closeDescriptor(int& fd) {
    if (fd < 0) return DosError::None;
    int result = ::close(fd);
    fd = -1;
    // EINTR: the descriptor is released all the same and the data was handed over.
    if (result != 0 && errno != EINTR) return lastError();
    return DosError::None;
}

class FileSource : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    ~FileSource() override { (void)closeDescriptor(fd_); }

    DosError read(std::uint8_t* into, std::size_t capacity, std::size_t& got) override {
        got = 0;
        ssize_t n = retryInterrupted([&] { return ::read(fd_, into, capacity); });
        if (n < 0) return lastError();
        got = static_cast<std::size_t>(n);
        return DosError::None;
    }

    DosError close() override { return closeDescriptor(fd_); }

private:
    int fd_;
};

class FileSink : public ByteSink {
public:
    // cutAtEndMark: the file was opened for appending and is to be cut at
    // its end-of-text mark by begin().
    FileSink(int fd, bool cutAtEndMark) : fd_(fd), cutPending_(cutAtEndMark) {}
    ~FileSink() override { (void)closeDescriptor(fd_); }

    DosError begin() override {
        if (!cutPending_) return DosError::None;
        cutPending_ = false;
        return cutAtEndMark();
    }

    DosError write(const std::uint8_t* bytes, std::size_t size) override {
        while (size > 0) {
            ssize_t n = retryInterrupted([&] { return ::write(fd_, bytes, size); });
            if (n < 0) return lastError();
            if (n == 0) return DosError::DiskFull;
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
        return DosError::None;
    }

    DosError close() override { return closeDescriptor(fd_); }

private:
    // Writes go on from the cut (the descriptor appends). A device has no
    // end to cut.
    DosError cutAtEndMark() {
        struct stat info{};
        if (::fstat(fd_, &info) != 0) return lastError();
        if (!S_ISREG(info.st_mode) || info.st_size == 0) return DosError::None;
        auto size = static_cast<std::size_t>(info.st_size);
        std::size_t tail = std::min(size, endMarkWindow);
        std::array<std::uint8_t, endMarkWindow> bytes{};
        std::size_t got = 0;
        while (got < tail) {
            ssize_t n = retryInterrupted(
                [&] { return ::pread(fd_, bytes.data() + got, tail - got, static_cast<off_t>(size - tail + got)); });
            if (n < 0) return lastError();
            if (n == 0) break;  // shrunk meanwhile: look at what was read
            got += static_cast<std::size_t>(n);
        }
        std::size_t offset = appendOffset(std::span<const std::uint8_t>(bytes.data(), got));
        if (offset == got) return DosError::None;
        auto cut = static_cast<off_t>(size - tail + offset);
        if (retryInterrupted([&] { return ::ftruncate(fd_, cut); }) != 0) return lastError();
        return DosError::None;
    }

    int fd_;
    bool cutPending_;
};

}  // namespace

DosFileSystem::DosFileSystem(std::string rootDirectory) : root_(std::move(rootDirectory)) {}

DosError DosFileSystem::findFile(std::string_view dosPath) {
    DosPath path;
    DosError error = splitDosPath(dosPath, path);
    if (error != DosError::None) return error;
    std::string directory;
    if ((error = resolveDirectories(root_, path, directory)) != DosError::None) return error;
    if (!isPattern(path.name)) {
        std::string name;
        if ((error = resolveName(directory, path.name, name)) != DosError::None) return error;
        return regularFile(join(directory, name));
    }
    bool found = false;
    error = forEachEntry(directory, [&](const std::string& name, const std::string& cp852) {
        if (!found && matchesPattern(path.name, cp852)) found = regularFile(join(directory, name)) == DosError::None;
    });
    if (error != DosError::None) return onTheWay(error);
    return found ? DosError::None : DosError::FileNotFound;
}

DosError DosFileSystem::fileStamp(std::string_view dosPath, std::uint64_t& size, std::int64_t& modifiedSeconds) {
    std::string path;
    if (const DosError error = resolveFile(root_, dosPath, path); error != DosError::None) return error;
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return failureAt(path);
    if (S_ISDIR(info.st_mode)) return DosError::AccessDenied;
    size = static_cast<std::uint64_t>(info.st_size);
    modifiedSeconds = static_cast<std::int64_t>(info.st_mtime);
    return DosError::None;
}

DosError DosFileSystem::openRead(std::string_view dosPath, std::unique_ptr<ByteSource>& source) {
    int fd = -1;
    DosError error = openPath(root_, dosPath, O_RDONLY, fd);
    if (error != DosError::None) return error;
    source = std::make_unique<FileSource>(fd);
    return DosError::None;
}

DosError DosFileSystem::create(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) {
    int fd = -1;
    DosError error = openPath(root_, dosPath, O_WRONLY | O_CREAT | O_TRUNC, fd);
    if (error != DosError::None) return error;
    sink = std::make_unique<FileSink>(fd, false);
    return DosError::None;
}

DosError DosFileSystem::openAppend(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) {
    int fd = -1;
    // Read access too: begin() looks for the end-of-text mark.
    DosError error = openPath(root_, dosPath, O_RDWR | O_APPEND, fd);
    if (error != DosError::None) return error;
    sink = std::make_unique<FileSink>(fd, true);
    return DosError::None;
}

std::string DosFileSystem::resolve(std::string_view dosPath) const {
    DosPath path;
    std::string directory;
    if (splitDosPath(dosPath, path) != DosError::None) {
        // Nothing DOS could find: the components as given.
        directory = root_;
        for (std::string_view part : path.directories) directory = join(directory, cp852ToUtf8(part));
        return join(directory, cp852ToUtf8(path.name));
    }
    std::string name = cp852ToUtf8(path.name);
    if (resolveDirectories(root_, path, directory) == DosError::None && !isPattern(path.name))
        (void)resolveName(directory, path.name, name);
    return join(directory, name);
}

namespace {

// A DOS path taken as given: its separators become '/', its bytes UTF-8.
std::string asGiven(const std::string& root, std::string_view dosPath) {
    std::string path = cp852ToUtf8(dosPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path.empty() ? root : join(root, path);
}

DosError listNames(const std::string& directory, std::vector<std::string>& names, bool toCp852) {
    names.clear();
    DosError error = forEachName(directory, [&](std::string_view name) {
        if (!toCp852) {
            names.emplace_back(name);
        } else if (auto dosName = utf8ToCp852(name)) {
            names.push_back(*dosName);
        }
    });
    std::sort(names.begin(), names.end());
    return onTheWay(error);  // a folder that is missing is a missing path
}

}  // namespace

std::string DosFileSystem::nativePath(std::string_view dosPath) { return asGiven(root_, dosPath); }

DosError DosFileSystem::openNative(std::string_view nativePath, std::unique_ptr<ByteSource>& source) {
    const std::string path(nativePath);
    int fd = retryInterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return failureAt(path);
    struct stat info{};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        DosError error = S_ISDIR(info.st_mode) ? DosError::AccessDenied : lastError();
        ::close(fd);
        return error;
    }
    source = std::make_unique<FileSource>(fd);
    return DosError::None;
}

DosError DosFileSystem::listNative(std::string_view nativePath, std::vector<std::string>& names) {
    return listNames(std::string(nativePath), names, false);
}

DosError DosFileSystem::makeDirectory(std::string_view dosPath) {
    if (::mkdir(asGiven(root_, dosPath).c_str(), 0777) == 0) return DosError::None;
    failedErrno = errno;
    // As DOS: a name taken is access denied, a folder missing on the way a missing path.
    return errno == EEXIST ? DosError::AccessDenied : onTheWay(lastError());
}

DosError DosFileSystem::listDirectory(std::string_view dosPath, std::vector<std::string>& names) {
    return listNames(asGiven(root_, dosPath), names, true);
}

DosError DosFileSystem::rename(std::string_view from, std::string_view to) {
    const std::string source = asGiven(root_, from), target = asGiven(root_, to);
    if (::rename(source.c_str(), target.c_str()) == 0) return DosError::None;
    // An entry at to that this one cannot replace (a folder that is not
    // empty, a folder onto which a file is moved): a name taken, access
    // denied on DOS.
    const int failure = errno;
    failedErrno = failure;
    if (errno == EEXIST || errno == ENOTEMPTY || errno == EISDIR) return DosError::AccessDenied;
    struct stat info{};
    if (::lstat(source.c_str(), &info) != 0) return failureAt(source);
    // A folder moved onto a file; else ENOENT and ENOTDIR name a folder on
    // the way to to.
    if (failure == ENOTDIR && ::lstat(target.c_str(), &info) == 0) return DosError::AccessDenied;
    return onTheWay(dosErrorFromErrno(failure));
}

DosError DosFileSystem::removeFile(std::string_view dosPath) {
    const std::string path = asGiven(root_, dosPath);
    return ::unlink(path.c_str()) == 0 ? DosError::None : failureAt(path);
}

DosError DosFileSystem::removeDirectory(std::string_view dosPath) {
    if (::rmdir(asGiven(root_, dosPath).c_str()) == 0) return DosError::None;
    failedErrno = errno;
    // A folder that is not empty is access denied on DOS.
    return errno == EEXIST || errno == ENOTEMPTY ? DosError::AccessDenied : onTheWay(lastError());
}

DosError DosFileSystem::sync(std::string_view dosPath) {
    // Not cut short by a pending break: the importer syncs once its renames
    // are done, and a break waits for them.
    const std::string path = asGiven(root_, dosPath);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failureAt(path);
    int status;
    do status = ::fsync(fd);
    while (status != 0 && errno == EINTR);
    DosError error = status == 0 ? DosError::None : lastError();
    DosError closed = closeDescriptor(fd);
    return error != DosError::None ? error : closed;
}

int DosFileSystem::lastSystemError() const { return failedErrno; }

namespace {

// An advisory lock, held for as long as its descriptor is open.
class DescriptorLock : public FolderLock {
public:
    explicit DescriptorLock(int fd) : fd_(fd) {}
    ~DescriptorLock() override { (void)closeDescriptor(fd_); }
    DescriptorLock(const DescriptorLock&) = delete;
    DescriptorLock& operator=(const DescriptorLock&) = delete;

private:
    int fd_;
};

// The answers by which flock says the file system has no such locks
// (some network file systems).
bool locksUnsupported(int error) {
    return error == EBADF || error == EINVAL || error == ENOLCK || error == EOPNOTSUPP;
}

}  // namespace

DosError DosFileSystem::lockFolder(std::string_view dosPath, LockMode mode, long waitMilliseconds,
                                   std::unique_ptr<FolderLock>& lock) {
    std::string folder = root_;
    if (!dosPath.empty()) {
        if (const DosError error = resolveFile(root_, dosPath, folder); error != DosError::None) return onTheWay(error);
    }
    int fd = retryInterrupted([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return errno == ENOENT ? (failedErrno = errno, DosError::PathNotFound) : onTheWay(lastError());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    const int operation = (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    for (;;) {
        if (::flock(fd, operation) == 0) {
            lock = std::make_unique<DescriptorLock>(fd);
            return DosError::None;
        }
        const int failure = errno;
        if (failure == EINTR && !breakflag::pending()) continue;
        DosError error = DosError::SharingViolation;
        if (locksUnsupported(failure)) error = DosError::InvalidFunction;
        else if (failure != EWOULDBLOCK && failure != EINTR) error = dosErrorFromErrno(failure);
        const bool waitOver = waitMilliseconds == lockOnce || breakflag::pending() ||
                              (waitMilliseconds != lockUntilBreak && std::chrono::steady_clock::now() >= deadline);
        if (error != DosError::SharingViolation || waitOver) {
            failedErrno = failure;
            (void)closeDescriptor(fd);
            return error;
        }
        // A signal ends the pause early; the loop then looks at the break.
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

DosError DosFileSystem::makeRoot() {
    // Each directory on the way, as mkdir -p does.
    std::string path;
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = root_.find('/', at + 1);
        path = root_.substr(0, at);
        if (path.empty()) continue;
        if (::mkdir(path.c_str(), 0777) == 0) {
            madeRoot_.push_back(path);
            continue;
        }
        if (errno == EEXIST) continue;
        return lastError();
    }
    struct stat info{};
    if (::stat(root_.c_str(), &info) != 0) return lastError();
    return S_ISDIR(info.st_mode) ? DosError::None : DosError::PathNotFound;
}

void DosFileSystem::removeMadeRoot() {
    for (auto it = madeRoot_.rbegin(); it != madeRoot_.rend(); ++it) (void)::rmdir(it->c_str());
    madeRoot_.clear();
}
