#pragma once
// What a reader of a Bible form hands on: one record per verse, in the order
// of the source, and the reader's own notices. The readers know the forms
// (imp, CSV, OSIS, USFM) and their markup; everything past the markup (the
// book names, the text's characters, the structure, the layout of the book
// files) is the importer's, so that every form is checked the same way.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// Where a record or a notice comes from. line is 1-based (0: not known);
// book, chapter and verse are the verse being read, as the source names the
// book (empty and 0 before the first verse).
struct SourcePlace {
    std::string file;  // the source's name as the user gave it ("-" is standard input)
    std::uint64_t line = 0;
    std::string book;  // "Matt", "MAT", "I Corinthians", "40": resolved by the importer
    std::uint32_t chapter = 0;
    std::uint32_t verse = 0;
};

// Where a source line begins in a verse's text: the text from offset on
// stands on line, up to the next entry's offset.
struct TextLine {
    std::size_t offset = 0;  // bytes into the text
    std::uint64_t line = 0;  // 1-based
};

struct VerseRecord {
    SourcePlace place;           // place.book, place.chapter, place.verse: the verse (the first of a bridge)
    std::uint32_t lastVerse = 0;  // the bridge's last verse; equal to place.verse for one verse
    std::string text;             // UTF-8 with the markup removed; not yet checked or normalised
    // The lines text stands on, ascending in offset; the text before the
    // first entry (all of it when there is none) on place.line. A message
    // about a character names the line that holds it.
    std::vector<TextLine> lines;

    // Notes that the text appended next stands on line.
    void onLine(std::uint64_t line) {
        if (!lines.empty() && lines.back().line == line) return;
        if (!lines.empty() && lines.back().offset == text.size())
            lines.back().line = line;
        else
            lines.push_back({text.size(), line});
    }
};

// The line of the byte at offset of a text whose lines are lines; before
// the first entry, before.
inline std::uint64_t lineAt(const std::vector<TextLine>& lines, std::size_t offset, std::uint64_t before) {
    auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                  [](std::size_t at, const TextLine& l) { return at < l.offset; });
    return after == lines.begin() ? before : std::prev(after)->line;
}

// Thrown by a reader (and by the importer) when the source cannot be
// imported; nothing has been written then.
struct ImportRefused {
    SourcePlace place;
    std::string message;  // English, no place in it: "verse 3 comes twice"
};

class VerseSink {
public:
    virtual ~VerseSink() = default;
    // One verse, in the source's order. May throw ImportRefused.
    virtual void verse(VerseRecord&& record) = 0;
    // A notice for the report on standard error (a linked verse, an element
    // kept as text, ...): the reader reports each kind once where it says so.
    virtual void notice(const SourcePlace& place, std::string message) = 0;
    // A colophon dropped at place: an epistle's closing note ("written from
    // Corinth ..."), which a source may keep in or after its last verse, is
    // no verse text. Told once per colophon.
    virtual void colophon(const SourcePlace& place) = 0;
};
