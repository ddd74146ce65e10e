#pragma once
// What a reader of a Bible form hands on: one record per verse, in the order
// of the source, and the reader's own notices. The readers know the forms
// (imp, CSV, OSIS, USFM) and their markup; everything past the markup (the
// book names, the text's characters, the structure, the layout of the book
// files) is the importer's, so that every form is checked the same way.

#include <cstdint>
#include <string>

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

struct VerseRecord {
    SourcePlace place;           // place.book, place.chapter, place.verse: the verse (the first of a bridge)
    std::uint32_t lastVerse = 0;  // the bridge's last verse; equal to place.verse for one verse
    std::string text;             // UTF-8 with the markup removed; not yet checked or normalised
};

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
};
