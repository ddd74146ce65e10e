#pragma once
// Buffered writing of a result file. Output is held until the buffer is full
// or the file is closed; a writer destroyed without close() discards what it
// holds, as a program stopped on an error loses its unwritten result output.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_stream.h"
#include "files/deferred_bytes.h"
#include "files/write_queue.h"

class FileWriter {
public:
    // Large enough that a search with millions of hits makes few write calls.
    static constexpr std::size_t defaultBufferSize = 256 * 1024;
    // Enough that the queue's thread always has the next buffer at hand.
    static constexpr std::size_t queuedBuffers = 2;
    // The most pieces' owners (see writeDeferred) a block holds on to: a
    // block that would hold more is laid out at once instead, so that what
    // waits to be written stays bounded however sparse its pieces are.
    static constexpr std::size_t maxKeptPerBlock = 4;
    // What keeps a piece's bytes alive until its block is written.
    using Keep = std::shared_ptr<const void>;

    // With a queue, a full buffer is handed to it and another one is filled
    // meanwhile, up to queuedBuffers of them; a failure then comes at a later
    // flush, or at close(). A sink that mayWait() is written at once all the same.
    FileWriter(std::unique_ptr<ByteSink> sink, std::string place,
               std::size_t bufferSize = defaultBufferSize, WriteQueue* queue = nullptr);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Readies the file (the cut of a file opened for appending). Throws DosFailure.
    void begin();
    // Throws DosFailure when a flush of the buffer fails.
    void write(std::string_view bytes) {
        // Inline: the common case, once per hit, is a copy into the buffer.
        if (bytes.size() <= limit_ - used_) {
            std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
            return;
        }
        writeAcrossFlushes(bytes);
    }
    // The first size bytes of a block of Capacity bytes (size <= Capacity),
    // as write() writes them. While the whole block fits in the buffer it is
    // copied whole, a copy of known size, which is cheaper than one whose size
    // is known only at run time; only size bytes of it count.
    template <std::size_t Capacity>
    void writePrefix(const char* block, std::size_t size) {
        if (Capacity <= limit_ - used_) {
            std::memcpy(buffer_.get() + used_, block, Capacity);
            used_ += size;
            return;
        }
        write(std::string_view(block, size));
    }
    // The same bytes as write() of what piece lays out. With a queue, they
    // are laid out by the queue's thread when it writes them, and keep holds
    // what the piece is made from until then; without one, at once.
    void writeDeferred(DeferredBytes piece, const Keep& keep);
    // size bytes laid out here and now by layOut(skip, out, n): n of them at
    // out, from the skip-th on; the same as write() of them.
    template <class LayOut>
    void writeLaidOut(std::size_t size, LayOut&& layOut) {
        std::size_t skip = 0;
        while (size > 0) {
            if (used_ == limit_) flush();
            const std::size_t n = std::min(size, limit_ - used_);
            layOut(skip, buffer_.get() + used_, n);
            used_ += n;
            skip += n;
            size -= n;
        }
    }
    // What the block being filled may still take: write() of more flushes it.
    std::size_t room() const { return limit_ - used_; }
    // Hands what the buffer holds to the file now; throws DosFailure.
    void flush();
    // Flushes and closes; throws DosFailure.
    void close();

private:
    void writeAcrossFlushes(std::string_view bytes);
    // The buffer's bytes not yet in pieces_ become a piece of their own.
    void sealBuffered();
    // Lays out the block's pieces into the buffer: it then holds the block.
    void layOutPieces();
    std::size_t blockSize() const { return used_ + deferred_; }

    std::unique_ptr<ByteSink> sink_;
    std::string place_;
    // Buffers are not filled in advance: a page is touched only once written.
    using Buffer = std::unique_ptr<std::uint8_t[]>;
    std::size_t bufferSize_;
    Buffer buffer_;
    std::size_t used_ = 0;  // bytes in the buffer
    // With a queue, a block may also hold deferred pieces: deferred_ bytes of
    // them. The block is then pieces_, in order, with the buffer's bytes
    // from sealed_ on after them; limit_ is what the buffer may take.
    std::size_t deferred_ = 0;
    std::size_t limit_;
    std::size_t sealed_ = 0;
    std::vector<DeferredBytes> pieces_;
    std::vector<Keep> kept_;
    WriteQueue* queue_;
    struct Queued {
        Buffer bytes;
        std::vector<DeferredBytes> pieces;
        std::vector<Keep> kept;
        DeferredBlock block;
        WriteQueue::Ticket ticket = 0;
    };
    std::deque<Queued> queued_;  // with a queue: the buffers handed to it, oldest first
};
