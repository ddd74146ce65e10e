#pragma once
// Small pieces of text handling the readers share.

#include <cstddef>
#include <cstdint>
#include <optional>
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

// A decimal number of 1 to 9 digits and nothing else; none otherwise.
std::optional<std::uint32_t> number(std::string_view digits);

// The verses a reference names: "13" is 13 to 13, a bridge "13-14" is 13
// to 14; none when it is not so, or its last verse stands before its first.
struct VerseNumbers {
    std::uint32_t first = 0, last = 0;
};
std::optional<VerseNumbers> verseNumbers(std::string_view text);
// The verse a reference begins with, a broken bridge's too ("3-x" is 3),
// for the place of its refusal; 0 when none.
std::uint32_t firstVerseNumber(std::string_view text);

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
