#pragma once
// Buffered writing of a result file. Output is held until the buffer is full
// or the file is closed; a writer destroyed without close() discards what it
// holds, as a program stopped on an error loses its unwritten result output.
//
// begin() comes first, once: nothing is written, flushed or closed before
// it (asserted), so that a file opened for appending is not changed before
// the caller has opened every file it needs. Once a call has thrown, the
// writer is spent: the program stops on the failure, and only its
// destruction is left. After close(), only close() (which then does
// nothing) and the destruction.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "files/byte_stream.h"

class FileWriter {
public:
    // Large enough that a search with millions of hits makes few write calls.
    static constexpr std::size_t defaultBufferSize = 256 * 1024;

    // place names the file in error reports. bufferSize >= 1.
    FileWriter(std::unique_ptr<ByteSink> sink, std::string place, std::size_t bufferSize = defaultBufferSize);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Readies the file (the cut of a file opened for appending); called once,
    // before any other call. Throws DosFailure.
    void begin();
    // Throws DosFailure when a flush of the buffer fails.
    void write(std::string_view bytes) {
        assert(begun_ && "begin() comes before the first write");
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
        assert(begun_ && "begin() comes before the first write");
        if (Capacity <= bufferSize_ - used_) {
            std::memcpy(buffer_.get() + used_, block, Capacity);
            used_ += size;
            return;
        }
        write(std::string_view(block, size));
    }
    // size bytes laid out here and now by layOut(skip, out, n): n of them at
    // out, from the skip-th on; the same as write() of them.
    template <class LayOut>
    void writeLaidOut(std::size_t size, LayOut&& layOut) {
        assert(begun_ && "begin() comes before the first write");
        std::size_t skip = 0;
        while (size > 0) {
            if (used_ == bufferSize_) flush();
            const std::size_t n = std::min(size, bufferSize_ - used_);
            layOut(skip, buffer_.get() + used_, n);
            used_ += n;
            skip += n;
            size -= n;
        }
    }
    // Hands what the buffer holds to the file now; throws DosFailure.
    void flush();
    // Flushes and closes; throws DosFailure.
    void close();

private:
    void writeAcrossFlushes(std::string_view bytes);

    std::unique_ptr<ByteSink> sink_;  // null once closed
    std::string place_;
    std::size_t bufferSize_;
    // Left unfilled: a page is touched only once written.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;  // bytes in the buffer
    bool begun_ = false;    // begin() was called
};
