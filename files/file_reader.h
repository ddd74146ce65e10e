#pragma once
// Buffered reading of a book file, a block at a time, with the end-of-text
// convention of the texts: once the file is exhausted every read yields 26.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/book_format.h"
#include "files/byte_stream.h"

class FileReader {
public:
    static constexpr std::uint8_t endOfText = bookFormat::endOfText;
    static constexpr std::size_t defaultBlockSize = 64 * 1024;
    // The buffer holds this many bytes past the block, which may be read but
    // hold nothing in particular: so a copy of a known size, which is cheaper
    // than one whose size is known only at run time, or a whole vector load,
    // may start at any buffered byte and run past the block's end.
    static constexpr std::size_t readablePast = 128;

    // place names the file in error reports. blockSize >= 1.
    FileReader(std::unique_ptr<ByteSource> source, std::string place,
               std::size_t blockSize = defaultBlockSize);

    // The next byte, or 26 at and after the end of the file.
    // Throws DosFailure when the read fails.
    std::uint8_t next() {
        if (pos_ < end_) return buffer_[pos_++];
        return refill();
    }

    // The bytes already buffered and not yet taken (may be empty even before
    // the end; next() then reads the following block). For scanning fast paths.
    std::span<const std::uint8_t> buffered() const { return {buffer_.get() + pos_, end_ - pos_}; }
    // Takes count bytes of buffered() without looking at them one by one:
    // count <= buffered().size(), as buffered() stood just before.
    void advance(std::size_t count) {
        assert(count <= end_ - pos_);
        pos_ += count;
    }

    // True once the end of the file has been reached and every byte taken:
    // tells a real end from a 26 stored in the file.
    bool exhausted() const { return atEnd_ && pos_ == end_; }

    // Closes the file; throws DosFailure on failure.
    void close();

private:
    std::uint8_t refill();

    std::unique_ptr<ByteSource> source_;
    std::string place_;
    std::size_t blockSize_;
    std::unique_ptr<std::uint8_t[]> buffer_;  // left unfilled: each read fills what it uses
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
};
