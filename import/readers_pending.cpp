// Stand-ins for the form readers until they land: a plain imp reader
// without markup, and refusals for the other forms.
#include <string>

#include "import/readers.h"

// Looks only at the start, after a byte order mark; a head shorter than the mark is no problem for
// substr().
std::optional<SourceForm> recogniseForm(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    if (head.substr(0, 3) == "$$$") return SourceForm::Imp;
    return std::nullopt;
}

// Reads the whole source into memory first, then goes through it line by line. A "$$$" line begins
// an entry, and the lines after it are its text.
void readImp(ByteSource& source, const std::string& file, VerseSink& sink) {
    std::string all;
    std::uint8_t block[65536];
    for (;;) {
        std::size_t got = 0;
        check(source.read(block, sizeof block, got), "read", file);
        if (got == 0) break;
        all.append(reinterpret_cast<const char*>(block), got);
    }
    VerseRecord record;
    bool open = false;
    std::uint64_t line = 0;
    // Hands on the entry collected so far, if there is one, and starts a fresh record, since the
    // old one has been moved from.
    auto flush = [&] {
        if (open) sink.verse(std::move(record));
        record = VerseRecord{};
        open = false;
    };
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        std::string_view text(all.data() + at, end - at);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        ++line;
        at = end + 1;
        if (text.substr(0, 3) == "$$$") {
            flush();
            std::string_view key = text.substr(3);
            // Searched from the right, because a book's name may hold spaces: "I John 5:3" has its
            // last space at 6 and its colon at 8, giving "I John", 5 and 3.
            const std::size_t space = key.rfind(' ');
            const std::size_t colon = key.rfind(':');
            // A key of another shape opens no entry, so its text is passed over up to the next
            // "$$$".
            if (space == std::string_view::npos || colon == std::string_view::npos || colon < space) continue;
            record.place.file = file;
            record.place.line = line;
            record.place.book = std::string(key.substr(0, space));
            record.place.chapter = static_cast<std::uint32_t>(std::stoul(std::string(key.substr(space + 1, colon - space - 1))));
            record.place.verse = static_cast<std::uint32_t>(std::stoul(std::string(key.substr(colon + 1))));
            record.lastVerse = record.place.verse;
            // Chapter 0 or verse 0 marks a heading, whose text is passed over too.
            open = record.place.chapter != 0 && record.place.verse != 0;
        } else if (open) {
            if (!record.text.empty()) record.text += ' ';
            record.text += text;
        }
    }
    // No further key follows the last entry to hand it on.
    flush();
}

namespace {
[[noreturn]] void notYet(const std::string& file) {
    SourcePlace place;
    place.file = file;
    throw ImportRefused{place, "this form cannot be read yet"};
}
}  // namespace

void readCsv(ByteSource&, const std::string& file, VerseSink&) { notYet(file); }
void readOsis(ByteSource&, const std::string& file, VerseSink&) { notYet(file); }
void readUsfm(ByteSource&, const std::string& file, VerseSink&) { notYet(file); }
