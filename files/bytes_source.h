#pragma once
// A source that serves bytes held in memory, in pieces of the reader's
// block size: for reading a book that is already in memory the way a file
// is read. The bytes are not copied: they must outlive the source.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "files/byte_stream.h"

class BytesSource : public ByteSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    DosError read(std::uint8_t* into, std::size_t capacity, std::size_t& got) override {
        got = std::min(capacity, bytes_.size());
        std::memcpy(into, bytes_.data(), got);
        bytes_.remove_prefix(got);
        return DosError::None;
    }
    DosError close() override { return DosError::None; }

private:
    std::string_view bytes_;
};
