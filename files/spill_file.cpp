/*
 * Stores appended bytes in a temporary file and reads them back by offset. Each transfer names its
 * position, so the descriptor's own file offset plays no part, and goes on after a partial
 * transfer or an interrupted call.
 */
#include "files/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::unique_ptr<SpillFile> SpillFile::create(const std::string& directory) {
    if (directory.empty()) return nullptr;
    int fd = -1;
    do fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    while (fd == -1 && errno == EINTR);
    if (fd == -1) return nullptr;
    return std::unique_ptr<SpillFile>(new SpillFile(fd));
}

std::string SpillFile::systemDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

SpillFile::~SpillFile() { ::close(fd_); }

bool SpillFile::append(const std::uint8_t* bytes, std::size_t size, std::uint64_t& offset) {
    if (failed_) return false;
    // size_ grows only once a whole block is stored: appends of 100 and 50 bytes get offsets 0 and
    // 100.
    offset = size_;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(size_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    size_ += size;
    return true;
}

bool SpillFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes is the end of the file, so the range runs past what was stored.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
