/*
 * Reads a source up to its end or limit, straight into the tail of a growing string.
 */
#include "files/read_all.h"

#include <algorithm>

namespace {

constexpr std::size_t leastRoom = 4096;
constexpr std::size_t growth = 65536;

}  // namespace

void readAllInto(ByteSource& source, std::string_view place, std::string& bytes, std::size_t limit) {
    const std::size_t start = bytes.size();
    if (bytes.capacity() - bytes.size() < leastRoom) bytes.reserve(bytes.size() + growth);
    while (bytes.size() - start < limit) {
        // At least doubles: a full 10000 bytes grows to 75536, a full 100000 to 200000.
        if (bytes.size() == bytes.capacity()) bytes.reserve(std::max(2 * bytes.capacity(), bytes.size() + growth));
        const std::size_t at = bytes.size();
        // Never zero here, so a read that gets nothing means the end.
        const std::size_t room = std::min(bytes.capacity() - at, limit - (at - start));
        bytes.resize(at + room);
        std::size_t got = 0;
        const DosError error = source.read(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, room, got);
        // Trimmed before the throw: a failed read leaves just the bytes of earlier ones.
        bytes.resize(at + (error == DosError::None ? got : 0));
        throwOnFailure(error, "read", place);
        if (got == 0) break;
    }
}

std::string readAll(ByteSource& source, std::string_view place, std::size_t limit) {
    std::string bytes;
    readAllInto(source, place, bytes, limit);
    return bytes;
}
