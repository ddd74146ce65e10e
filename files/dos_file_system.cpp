#include "files/dos_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "common/code_page.h"

namespace {

// The one place that retries a call interrupted by a signal. Never used for
// close(): on Linux the descriptor is gone even when close() reports EINTR.
template <typename Call>
auto retryInterrupted(Call call) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

DosError lastError() { return dosErrorFromErrno(errno); }

// Upper case as DOS compares names: ASCII letters and the Polish letters of
// code page 852; every other byte is its own fold.
constexpr std::array<std::uint8_t, 256> buildFold() {
    std::array<std::uint8_t, 256> fold{};
    for (int b = 0; b < 256; ++b) fold[b] = static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
    constexpr std::pair<std::uint8_t, std::uint8_t> polish[] = {
        {164, 165}, {143, 134}, {168, 169}, {157, 136}, {227, 228},
        {224, 162}, {151, 152}, {141, 171}, {189, 190},
    };
    for (auto [upper, lower] : polish) fold[lower] = upper;
    return fold;
}
constexpr std::array<std::uint8_t, 256> foldTable = buildFold();

std::uint8_t fold(char c) { return foldTable[static_cast<std::uint8_t>(c)]; }

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

// '?' takes one byte, '*' any run of bytes (none included); letters as sameName.
bool matchesPattern(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && fold(pattern[p]) == fold(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool isWildcard(char c) { return c == '?' || c == '*'; }

// Characters DOS refuses in a name, wildcards aside.
bool isRefused(char c) {
    auto b = static_cast<std::uint8_t>(c);
    return b < 32 || c == '"' || c == '<' || c == '>' || c == '|';
}

bool hasRefused(std::string_view name, bool allowWildcards) {
    return std::any_of(name.begin(), name.end(),
                       [&](char c) { return isRefused(c) || (!allowWildcards && isWildcard(c)); });
}

// The components of a DOS path. Both '\' and '/' separate, as they do for
// DOS itself. An empty component (a doubled or trailing separator, or an
// empty path) makes the path one DOS cannot find.
std::vector<std::string_view> splitPath(std::string_view dosPath, bool& wellFormed) {
    std::vector<std::string_view> parts;
    wellFormed = true;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= dosPath.size(); ++i) {
        if (i == dosPath.size() || dosPath[i] == '\\' || dosPath[i] == '/') {
            if (i == start) wellFormed = false;
            parts.push_back(dosPath.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// Calls visit(linuxName, cp852Name) for each entry of a directory whose name
// has a code page 852 form; names that do not convert can match nothing.
template <typename Visit>
DosError forEachEntry(const std::string& directory, Visit visit) {
    int fd = retryInterrupted([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return lastError();
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        DosError error = lastError();
        ::close(fd);
        return error;
    }
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (auto dosName = utf8ToCp852(name)) visit(std::string(name), *dosName);
    }
    ::closedir(dir);
    return DosError::None;
}

// The entry of directory that a DOS name denotes: the name itself when it
// exists as given, else the first (in byte order) that equals it up to case.
struct Lookup {
    DosError error = DosError::None;  // the directory could not be searched
    std::optional<std::string> found;  // the Linux name of the entry
};

Lookup lookUp(const std::string& directory, std::string_view dosName) {
    Lookup result;
    std::string asGiven = cp852ToUtf8(dosName);
    struct stat info{};
    if (::lstat(join(directory, asGiven).c_str(), &info) == 0) {
        result.found = asGiven;
        return result;
    }
    result.error = forEachEntry(directory, [&](const std::string& name, const std::string& cp852) {
        if (sameName(cp852, dosName) && (!result.found || name < *result.found)) result.found = name;
    });
    return result;
}

// Where a DOS path leads. error is set when a directory on the way is
// missing or is not a directory; the path is still filled in, with the
// remaining components as given, for messages.
struct Resolution {
    DosError error = DosError::None;
    std::string directory;  // the Linux directory holding the last component
    std::string path;       // the Linux path of the last component
    std::string_view lastName;
};

Resolution resolvePath(const std::string& root, std::string_view dosPath, bool wildcardsInLast) {
    Resolution r;
    bool wellFormed = true;
    std::vector<std::string_view> parts = splitPath(dosPath, wellFormed);
    if (!wellFormed) r.error = DosError::PathNotFound;
    r.directory = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        std::string_view part = parts[i];
        bool pattern = last && wildcardsInLast && std::any_of(part.begin(), part.end(), isWildcard);
        if (hasRefused(part, pattern)) r.error = DosError::PathNotFound;
        std::string name = cp852ToUtf8(part);
        if (r.error == DosError::None && !pattern) {
            Lookup lookup = lookUp(r.directory, part);
            if (lookup.found) {
                name = *lookup.found;
            } else if (!last) {
                r.error = lookup.error == DosError::None || lookup.error == DosError::FileNotFound
                              ? DosError::PathNotFound
                              : lookup.error;
            }
        }
        std::string path = join(r.directory, name);
        if (last) {
            r.path = path;
            r.lastName = part;
            break;
        }
        if (r.error == DosError::None) {
            struct stat info{};
            if (::stat(path.c_str(), &info) != 0) {
                r.error = errno == EACCES ? DosError::AccessDenied : DosError::PathNotFound;
            } else if (!S_ISDIR(info.st_mode)) {
                r.error = DosError::PathNotFound;
            }
        }
        r.directory = path;
    }
    return r;
}

// Opens a resolved path. A directory is never a file to DOS: opening one,
// which Linux allows for reading, is access denied.
DosError openResolved(const std::string& root, std::string_view dosPath, int flags, int& fd) {
    Resolution r = resolvePath(root, dosPath, false);
    if (r.error != DosError::None) return r.error;
    fd = retryInterrupted([&] { return ::open(r.path.c_str(), flags | O_CLOEXEC, 0666); });
    if (fd < 0) return lastError();
    struct stat info{};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        DosError error = S_ISDIR(info.st_mode) ? DosError::AccessDenied : lastError();
        ::close(fd);
        fd = -1;
        return error;
    }
    return DosError::None;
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
    static constexpr std::size_t markWindow = 128;
    static constexpr std::uint8_t endMark = 26;

    // The file is cut at the first 26 among its last 128 bytes; writes then
    // go on from the cut (the descriptor appends). A device has no end to cut.
    DosError cutAtEndMark() {
        struct stat info{};
        if (::fstat(fd_, &info) != 0) return lastError();
        if (!S_ISREG(info.st_mode) || info.st_size == 0) return DosError::None;
        auto size = static_cast<std::size_t>(info.st_size);
        std::size_t tail = std::min(size, markWindow);
        std::array<std::uint8_t, markWindow> bytes{};
        std::size_t got = 0;
        while (got < tail) {
            ssize_t n = retryInterrupted(
                [&] { return ::pread(fd_, bytes.data() + got, tail - got, static_cast<off_t>(size - tail + got)); });
            if (n < 0) return lastError();
            if (n == 0) break;  // shrunk meanwhile: look at what was read
            got += static_cast<std::size_t>(n);
        }
        auto mark = std::find(bytes.begin(), bytes.begin() + got, endMark);
        if (mark == bytes.begin() + got) return DosError::None;
        auto cut = static_cast<off_t>(size - tail + static_cast<std::size_t>(mark - bytes.begin()));
        if (retryInterrupted([&] { return ::ftruncate(fd_, cut); }) != 0) return lastError();
        return DosError::None;
    }

    int fd_;
    bool cutPending_;
};

}  // namespace

DosFileSystem::DosFileSystem(std::string rootDirectory) : root_(std::move(rootDirectory)) {}

bool DosFileSystem::exists(std::string_view dosPath) const {
    Resolution r = resolvePath(root_, dosPath, true);
    if (r.error != DosError::None) return false;
    if (std::none_of(r.lastName.begin(), r.lastName.end(), isWildcard)) {
        struct stat info{};
        return ::stat(r.path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
    bool found = false;
    DosError error = forEachEntry(r.directory, [&](const std::string& name, const std::string& cp852) {
        if (found || !matchesPattern(r.lastName, cp852)) return;
        struct stat info{};
        found = ::stat(join(r.directory, name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    });
    return error == DosError::None && found;
}

DosError DosFileSystem::openRead(std::string_view dosPath, std::unique_ptr<ByteSource>& source) const {
    int fd = -1;
    DosError error = openResolved(root_, dosPath, O_RDONLY, fd);
    if (error != DosError::None) return error;
    source = std::make_unique<FileSource>(fd);
    return DosError::None;
}

DosError DosFileSystem::create(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) const {
    int fd = -1;
    DosError error = openResolved(root_, dosPath, O_WRONLY | O_CREAT | O_TRUNC, fd);
    if (error != DosError::None) return error;
    sink = std::make_unique<FileSink>(fd, false);
    return DosError::None;
}

DosError DosFileSystem::openAppend(std::string_view dosPath, std::unique_ptr<ByteSink>& sink) const {
    int fd = -1;
    // Read access too: begin() looks for the end-of-text mark.
    DosError error = openResolved(root_, dosPath, O_RDWR | O_APPEND, fd);
    if (error != DosError::None) return error;
    sink = std::make_unique<FileSink>(fd, true);
    return DosError::None;
}

std::string DosFileSystem::resolve(std::string_view dosPath) const {
    return resolvePath(root_, dosPath, false).path;
}
