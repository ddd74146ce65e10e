#pragma once
// In-memory ends for the file classes: a source that serves bytes held in
// memory and a sink that collects what is written, so a scan runs without
// touching a disk. Used by the tests (the benchmarks have their own).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "files/byte_stream.h"
#include "files/file_reader.h"
#include "files/file_writer.h"

// Serves bytes in pieces of at most the reader's block size (and at most
// piece bytes), then the end; or, from the read that would pass failAt
// bytes on, failWith. Its close says closeWith. The bytes are not copied:
// they must outlive the source.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes, std::size_t piece = std::string_view::npos,
                          std::size_t failAt = std::string_view::npos, DosError failWith = DosError::GeneralFailure,
                          DosError closeWith = DosError::None)
        : bytes_(bytes), piece_(piece), failAt_(failAt), failWith_(failWith), closeWith_(closeWith) {}

    DosError read(std::uint8_t* into, std::size_t capacity, std::size_t& got) override {
        got = std::min({capacity, piece_, bytes_.size() - pos_});
        if (failAt_ != std::string_view::npos && pos_ + got > failAt_) {
            got = 0;
            return failWith_;
        }
        std::memcpy(into, bytes_.data() + pos_, got);
        pos_ += got;
        return DosError::None;
    }
    DosError close() override { return closeWith_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t piece_;
    std::size_t failAt_;
    DosError failWith_;
    DosError closeWith_;
};

// Appends everything written to a string the test owns, which outlives the sink.
class StringSink : public ByteSink {
public:
    explicit StringSink(std::string& out) : out_(out) {}

    DosError write(const std::uint8_t* bytes, std::size_t size) override {
        out_.append(reinterpret_cast<const char*>(bytes), size);
        return DosError::None;
    }
    DosError close() override { return DosError::None; }

private:
    std::string& out_;
};

// A reader over bytes that outlive it.
inline FileReader readerOver(std::string_view bytes, std::size_t blockSize = FileReader::defaultBlockSize) {
    return FileReader(std::make_unique<MemorySource>(bytes), "memory", blockSize);
}

// A writer already begun, with a small buffer, so that a test also crosses
// buffer flushes.
inline std::unique_ptr<FileWriter> writerInto(std::string& out, std::size_t bufferSize = 64) {
    auto writer = std::make_unique<FileWriter>(std::make_unique<StringSink>(out), "memory", bufferSize);
    writer->begin();
    return writer;
}
