#pragma once
// The lines of a source read as a stream: a block at a time, each line handed
// out without its end (LF, CR LF or a lone CR), with its 1-based number. A
// UTF-8 byte order mark before the first line is skipped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/byte_stream.h"

class LineReader {
public:
    // file names the source in places (the reader keeps a copy); the
    // source must outlive the reader.
    LineReader(ByteSource& source, std::string file, std::size_t blockSize = 64 * 1024);

    // The next line, valid until the following call; false at the end.
    // Throws DosFailure when a read fails, ImportRefused when a line is
    // longer than maxVerseBytes.
    bool next(std::string_view& line);
    // The number of the line next() handed out last (0 before the first).
    std::uint64_t lineNumber() const { return number_; }

private:
    bool fill();

    ByteSource& source_;
    std::string file_;
    std::size_t blockSize_;
    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool first_ = true;
    bool afterCr_ = false;  // the last line ended in CR: an LF next belongs to it
    std::string line_;
    std::uint64_t number_ = 0;
};
