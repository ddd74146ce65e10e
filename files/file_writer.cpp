#include "files/file_writer.h"

#include <cassert>
#include <cstring>
#include <utility>

FileWriter::FileWriter(std::unique_ptr<ByteSink> sink, std::string place, std::size_t bufferSize)
    : sink_(std::move(sink)), place_(std::move(place)), buffer_(bufferSize) {
    assert(bufferSize >= 1);
}

FileWriter::~FileWriter() {
    if (sink_) (void)sink_->close();  // unflushed output is dropped on purpose
}

void FileWriter::begin() { check(sink_->begin(), "open", place_); }

void FileWriter::writeAcrossFlushes(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used_ == buffer_.size()) flush();
        std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void FileWriter::flush() {
    if (used_ == 0) return;
    std::size_t n = used_;
    used_ = 0;
    check(sink_->write(buffer_.data(), n), "write", place_);
}

void FileWriter::close() {
    if (!sink_) return;
    flush();
    DosError error = sink_->close();
    sink_.reset();
    check(error, "close", place_);
}
