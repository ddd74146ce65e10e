#pragma once
// A book file read into what the editions' scanner sees in it: its chapter
// headings and verses in order, each with its numbers, its place and its
// whole text. The scanner itself reads the book, through the hooks that
// the verse context is driven by, so the reading cannot differ from the
// editions'; whatever must read a book as the editions do reads it here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_reader.h"
#include "search/stop_search.h"

// A stretch of a book that starts where the scanner starts a chapter or a
// verse, and runs to where it starts the next one or ends the book.
struct BookUnit {
    enum class Kind : std::uint8_t { Heading, Verse };
    Kind kind = Kind::Verse;
    std::string chapter;      // the chapter number's digits in force (a heading: its own; empty when none)
    std::string verse;        // the verse number's digits in force (a heading: still the verse before it)
    std::size_t offset = 0;   // of the heading word's first letter, or the verse number's first digit
    std::uint64_t line = 1;   // 1-based line of that byte
    std::size_t column = 0;   // 0-based column of that byte in its line
    // The bytes from offset to the next unit or the end of the text, as the
    // file holds them: a verse's from its number on, a heading's from its
    // word on, with its number and whatever stands before the first verse.
    std::string_view text;
};

struct BookReading {
    std::string_view lead;         // the bytes before the first unit: the title
    std::vector<BookUnit> units;
    std::size_t textEnd = 0;       // where the text ends: the size, or the offset of the 26 that ends it
};

// How many lines end in bytes: at each LF, and at each CR that no LF follows.
std::uint64_t lineEndsIn(std::string_view bytes);

// Reads bytes, one whole book file, as the scanner does; the units point
// into bytes, which must outlive the result. blockSize is the reader's and
// level the searches' (any of them gives the same reading); throws
// std::invalid_argument for a level this processor cannot run.
BookReading readBook(std::string_view bytes, std::size_t blockSize = FileReader::defaultBlockSize,
                     SimdLevel level = bestSimdLevel());
// The same into reading, whose storage is used again: for one book after
// another without making room anew for each.
void readBook(std::string_view bytes, BookReading& reading, std::size_t blockSize = FileReader::defaultBlockSize,
              SimdLevel level = bestSimdLevel());

class ScanState;
class VerseContext;
// Told that the unit of this index in the reading has ended, with the
// scan's state at the boundary that ends it.
using UnitEnded = std::function<void(std::size_t unit, ScanState& state)>;

// Reads bytes into reading as readBook does, while the same scan drives
// context, the extended edition's verse context, which must have started
// the book: one pass for what needs both the units and the verses' records.
// state is the scan's (its book name the caller's, its phrase set here).
// At each boundary the unit that ends is whole in the reading, its text,
// chapter and verse, when ended is told of it; the state's pending flag is
// false until ended sets it, and then the context takes the boundary,
// writing the record of that unit when pending is set. So the records are
// the context's own, as it writes them for the exact search's hits.
// Throws DosFailure when a record's write fails.
void readBook(std::string_view bytes, BookReading& reading, ScanState& state, VerseContext& context,
              const UnitEnded& ended, SimdLevel level = bestSimdLevel());

