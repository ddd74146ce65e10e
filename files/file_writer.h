#pragma once
// Buffered writing of a result file. Output is held until the buffer is full
// or the file is closed; a writer destroyed without close() discards what it
// holds, as a program stopped on an error loses its unwritten result output.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "files/byte_stream.h"
#include "files/write_queue.h"

class FileWriter {
public:
    // Large enough that a search with millions of hits makes few write calls.
    static constexpr std::size_t defaultBufferSize = 256 * 1024;
    // Enough that the queue's thread always has the next buffer at hand.
    static constexpr std::size_t queuedBuffers = 2;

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
        if (bytes.size() <= bufferSize_ - used_) {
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
        if (Capacity <= bufferSize_ - used_) {
            std::memcpy(buffer_.get() + used_, block, Capacity);
            used_ += size;
            return;
        }
        write(std::string_view(block, size));
    }
    // Hands what the buffer holds to the file now; throws DosFailure.
    void flush();
    // Flushes and closes; throws DosFailure.
    void close();

private:
    void writeAcrossFlushes(std::string_view bytes);

    std::unique_ptr<ByteSink> sink_;
    std::string place_;
    // Buffers are not filled in advance: a page is touched only once written.
    using Buffer = std::unique_ptr<std::uint8_t[]>;
    std::size_t bufferSize_;
    Buffer buffer_;
    std::size_t used_ = 0;
    WriteQueue* queue_;
    struct Queued {
        Buffer bytes;
        WriteQueue::Ticket ticket;
    };
    std::deque<Queued> queued_;  // with a queue: the buffers handed to it, oldest first
};
