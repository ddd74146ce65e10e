/*
 * Gathers output in one buffer that goes to the sink when it is full, on flush() or at close().
 */
#include "files/file_writer.h"

#include <cassert>
#include <utility>

FileWriter::FileWriter(std::unique_ptr<ByteSink> sink, std::string place, std::size_t bufferSize)
    : sink_(std::move(sink)),
      place_(std::move(place)),
      bufferSize_(bufferSize),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize)) {
    assert(bufferSize >= 1);
}

FileWriter::~FileWriter() {
    if (sink_) (void)sink_->close();  // unflushed output is dropped on purpose
}

void FileWriter::begin() {
    assert(!begun_ && "begin() is called once");
    begun_ = true;
    throwOnFailure(sink_->begin(), "open", place_);
}

// With 10 bytes free in a 100-byte buffer, 25 bytes go as 10, a flush, then 15 at the buffer's
// start.
void FileWriter::writeAcrossFlushes(std::string_view bytes) {
    writeLaidOut(bytes.size(),
                 [&](std::size_t skip, std::uint8_t* out, std::size_t n) { std::memcpy(out, bytes.data() + skip, n); });
}

void FileWriter::flush() {
    assert(begun_ && "begin() comes before the first flush");
    if (used_ == 0) return;
    const std::size_t n = used_;
    // Emptied before the write, which may throw, so a failed block is not handed over twice.
    used_ = 0;
    throwOnFailure(sink_->write(buffer_.get(), n), "write", place_);
}

void FileWriter::close() {
    if (!sink_) return;
    assert(begun_ && "begin() comes before the close");
    // If this throws, sink_ is still set and the destructor closes it.
    flush();
    DosError error = sink_->close();
    sink_.reset();
    throwOnFailure(error, "close", place_);
}
