#pragma once
// Where appending to a file starts: a file that ends its text with the
// end-of-text mark has the mark, and whatever follows it, replaced.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/file_reader.h"

// Only the last bytes of a file are searched for the mark.
inline constexpr std::size_t endMarkWindow = 128;

// tail: the last min(size, endMarkWindow) bytes of the file. The offset
// within tail of its first end-of-text mark, or tail.size() when it holds none.
inline std::size_t appendOffset(std::span<const std::uint8_t> tail) {
    return static_cast<std::size_t>(std::find(tail.begin(), tail.end(), FileReader::endOfText) - tail.begin());
}
