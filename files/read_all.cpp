#include "files/read_all.h"

#include <algorithm>

std::string readAll(ByteSource& source, std::string_view place, std::size_t limit) {
    std::string bytes;
    std::uint8_t block[65536];
    while (bytes.size() < limit) {
        std::size_t got = 0;
        throwOnFailure(source.read(block, std::min(sizeof block, limit - bytes.size()), got), "read", place);
        if (got == 0) break;
        bytes.append(reinterpret_cast<const char*>(block), got);
    }
    return bytes;
}
