#include "search/scan_state.h"

#include <algorithm>
#include <cstring>
#include <string_view>

VerseRef ScanState::makeRef() const {
    // The text is at most 18 bytes after the cut, and padding fills the rest,
    // so it is built in place.
    char text[VerseRef::capacity];
    std::memset(text, ' ', sizeof text);
    std::size_t used = 0;
    auto put = [&](std::string_view part) {
        const std::size_t n = std::min(part.size(), sizeof text - used);
        std::memcpy(text + used, part.data(), n);
        used += n;
    };
    put(bookName_);
    put(".");
    put(chapter_);
    put(",");
    put(verse_);
    return VerseRef(std::string_view(text, sizeof text));
}
