#include "files/file_writer.h"

#include <cassert>
#include <cstring>
#include <utility>

FileWriter::FileWriter(std::unique_ptr<ByteSink> sink, std::string place, std::size_t bufferSize,
                       WriteQueue* queue)
    : sink_(std::move(sink)),
      place_(std::move(place)),
      bufferSize_(bufferSize),
      buffer_(new std::uint8_t[bufferSize]),
      queue_(queue && !sink_->mayWait() ? queue : nullptr) {
    assert(bufferSize >= 1);
}

FileWriter::~FileWriter() {
    // The writes handed over are made, as they would have been at once.
    if (!queued_.empty()) queue_->settle(queued_.back().ticket);
    if (sink_) (void)sink_->close();  // unflushed output is dropped on purpose
}

void FileWriter::begin() { check(sink_->begin(), "open", place_); }

void FileWriter::writeAcrossFlushes(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used_ == bufferSize_) flush();
        std::size_t n = std::min(bytes.size(), bufferSize_ - used_);
        std::memcpy(buffer_.get() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void FileWriter::flush() {
    if (used_ == 0) return;
    std::size_t n = used_;
    used_ = 0;
    if (queue_) {
        Buffer next;
        if (queued_.size() == queuedBuffers) {
            queue_->waitFor(queued_.front().ticket);
            next = std::move(queued_.front().bytes);
            queued_.pop_front();
        } else {
            next.reset(new std::uint8_t[bufferSize_]);
        }
        const WriteQueue::Ticket ticket = queue_->submit(*sink_, buffer_.get(), n, place_);
        queued_.push_back({std::move(buffer_), ticket});
        buffer_ = std::move(next);
        return;
    }
    check(sink_->write(buffer_.get(), n), "write", place_);
}

void FileWriter::close() {
    if (!sink_) return;
    flush();
    if (!queued_.empty()) {
        queue_->waitFor(queued_.back().ticket);
        queued_.clear();
    }
    DosError error = sink_->close();
    sink_.reset();
    check(error, "close", place_);
}
