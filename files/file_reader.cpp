/*
 * Refills the block buffer once next() has used it up, with failed reads and closes thrown as
 * DosFailure.
 */
#include "files/file_reader.h"

#include <cassert>
#include <utility>

FileReader::FileReader(std::unique_ptr<ByteSource> source, std::string place, std::size_t blockSize)
    : source_(std::move(source)),
      place_(std::move(place)),
      blockSize_(blockSize),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(blockSize + readablePast)) {
    assert(blockSize >= 1);
}

std::uint8_t FileReader::refill() {
    if (atEnd_) return endOfText;
    std::size_t got = 0;
    throwOnFailure(source_->read(buffer_.get(), blockSize_, got), "read", place_);
    pos_ = 0;
    end_ = got;
    // Zero bytes mean the end; atEnd_ spares the source any further read.
    if (got == 0) {
        atEnd_ = true;
        return endOfText;
    }
    return buffer_[pos_++];
}

void FileReader::close() {
    if (!source_) return;
    DosError error = source_->close();
    // Released before the throw, so a repeated close() does nothing.
    source_.reset();
    throwOnFailure(error, "close", place_);
}
