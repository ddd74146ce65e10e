#pragma once
// A private scratch file for bytes that do not fit in memory: unnamed (it
// vanishes with its descriptor), readable and writable by this process only.
// A scan keeps in one what a book ahead has found until the book's turn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class SpillFile {
public:
    // An unnamed file in directory; null when none can be made there.
    static std::unique_ptr<SpillFile> create(const std::string& directory);
    // The system's place for scratch files: TMPDIR, else /tmp.
    static std::string systemDirectory();
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Appends size bytes; sets offset to where they start. False on failure,
    // after which the file takes nothing more.
    bool append(const std::uint8_t* bytes, std::size_t size, std::uint64_t& offset);
    // Reads size bytes that append() put at offset. False on failure.
    bool readAt(std::uint64_t offset, std::uint8_t* into, std::size_t size);

private:
    explicit SpillFile(int fd) : fd_(fd) {}

    int fd_;
    std::uint64_t size_ = 0;
    bool failed_ = false;
};
