#pragma once
// What every reader does alike: bound a verse, trim a field, name a place
// before any verse is known, and hand a gathered verse on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "import/verse_record.h"

// The most a verse, a line or an entry of a source may hold: a source whose
// lines or verses are longer is no Bible text, and this bounds the memory.
constexpr std::size_t maxVerseBytes = 1 << 20;

// The refusal, at place, of a verse, a line or an entry over maxVerseBytes.
ImportRefused overVerseLimit(SourcePlace place);

// text without the white space (space, tab, CR, LF) at either end.
std::string_view trimmed(std::string_view text);

// The place of a line before any verse is known.
inline SourcePlace placeAt(const std::string& file, std::uint64_t line) {
    SourcePlace place;
    place.file = file;
    place.line = line;
    return place;
}

// Hands the verse being gathered to the sink and starts the next one at the
// same place, which the text after a verse (a heading, a notice) still names.
inline void handOnVerse(VerseSink& sink, VerseRecord& verse) {
    SourcePlace place = verse.place;
    sink.verse(std::move(verse));
    verse = VerseRecord{};
    verse.place = std::move(place);
}
