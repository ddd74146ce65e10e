#include "files/file_writer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

FileWriter::FileWriter(std::unique_ptr<ByteSink> sink, std::string place, std::size_t bufferSize,
                       WriteQueue* queue)
    : sink_(std::move(sink)),
      place_(std::move(place)),
      bufferSize_(bufferSize),
      buffer_(new std::uint8_t[bufferSize]),
      limit_(bufferSize),
      queue_(queue && !sink_->mayWait() ? queue : nullptr) {
    assert(bufferSize >= 1);
}

FileWriter::~FileWriter() {
    // The writes handed over are made, as they would have been at once.
    if (!queued_.empty()) queue_->settle();
    if (sink_) (void)sink_->close();  // unflushed output is dropped on purpose
}

void FileWriter::begin() { check(sink_->begin(), "open", place_); }

void FileWriter::writeAcrossFlushes(std::string_view bytes) {
    writeLaidOut(bytes.size(),
                 [&](std::size_t skip, std::uint8_t* out, std::size_t n) { std::memcpy(out, bytes.data() + skip, n); });
}

void FileWriter::writeDeferred(DeferredBytes piece, const Keep& keep) {
    if (!queue_) {
        return writeLaidOut(piece.size, [&](std::size_t skip, std::uint8_t* out, std::size_t n) {
            DeferredBytes part = piece;
            part.skip += skip;
            part.size = n;
            part.layOutAt(out);
        });
    }
    while (piece.size > 0) {
        if (used_ == limit_) flush();
        DeferredBytes part = piece;
        part.size = std::min(piece.size, limit_ - used_);
        piece.skip += part.size;
        piece.size -= part.size;
        if (kept_.empty() || kept_.back() != keep) {
            if (kept_.size() == maxKeptPerBlock) layOutPieces();
            kept_.push_back(keep);
        }
        sealBuffered();
        pieces_.push_back(part);
        deferred_ += part.size;
        limit_ -= part.size;
    }
}

void FileWriter::sealBuffered() {
    if (used_ == sealed_) return;
    pieces_.push_back({nullptr, buffer_.get(), sealed_, used_ - sealed_});
    sealed_ = used_;
}

void FileWriter::layOutPieces() {
    sealBuffered();
    Buffer block(new std::uint8_t[bufferSize_]);
    std::uint8_t* out = block.get();
    for (const DeferredBytes& piece : pieces_) {
        piece.layOutAt(out);
        out += piece.size;
    }
    buffer_ = std::move(block);
    used_ = static_cast<std::size_t>(out - buffer_.get());
    sealed_ = deferred_ = 0;
    limit_ = bufferSize_;
    pieces_.clear();
    kept_.clear();
}

void FileWriter::flush() {
    const std::size_t n = blockSize();
    if (n == 0) return;
    if (!queue_) {
        used_ = 0;
        check(sink_->write(buffer_.get(), n), "write", place_);
        return;
    }
    Queued next;
    if (queued_.size() == queuedBuffers) {
        // This thread would wait for the queue: it lays the block out
        // meanwhile, which spares the queue's thread that much.
        if (!pieces_.empty() && !queue_->made(queued_.front().ticket)) layOutPieces();
        queue_->waitFor(queued_.front().ticket);
        next = std::move(queued_.front());
        queued_.pop_front();
        next.pieces.clear();
        next.kept.clear();
    } else {
        next.bytes.reset(new std::uint8_t[bufferSize_]);
    }
    if (!pieces_.empty()) sealBuffered();
    Queued& block = queued_.emplace_back();
    block.bytes = std::move(buffer_);
    block.pieces = std::move(pieces_);
    block.kept = std::move(kept_);
    block.block = {n, block.bytes.get(), block.pieces.data(), block.pieces.size()};
    buffer_ = std::move(next.bytes);
    pieces_ = std::move(next.pieces);
    kept_ = std::move(next.kept);
    used_ = sealed_ = deferred_ = 0;
    limit_ = bufferSize_;
    block.ticket = queue_->submit(*sink_, block.block, place_);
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
