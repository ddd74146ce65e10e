#pragma once
// The state of one search run, shared by the driver, the scanner and the
// verse context. Fields not reset by a step keep their values from book to book.

#include <cstdint>

#include "common/book_format.h"
#include "common/bounded_string.h"

// bookName + "." + chapter + "," + verse + " " and padding, cut to exactly 18 bytes.
using VerseRef = BoundedString<18>;

class ScanState {
public:
    Text phrase;                                  // the search phrase, set once by the driver
    static constexpr Text chapterMarker{bookFormat::headingWord};  // the heading word as the scanner matches it
    std::int64_t total = 0;                       // hits in the run; exact however many there are
    std::int16_t perLine = 0;                     // references on the current reference list line, 0..4
    std::int16_t lastPerLine = 0;                 // perLine as it stood after the latest hit; 0 if none
    bool pending = false;                         // a hit occurred in the current verse: its record is due

    // The book being scanned, and the digits of the chapter and verse
    // numbers in force. Changed only through the calls below, which keep
    // the reference built from them current.
    const Text& bookName() const { return bookName_; }
    const Text& chapter() const { return chapter_; }
    const Text& verse() const { return verse_; }

    void setBookName(const Text& name) {
        bookName_ = name;
        refCurrent_ = false;
    }
    void clearChapter() {
        chapter_.clear();
        refCurrent_ = false;
    }
    void appendChapterDigit(char digit) {
        chapter_.push_back(digit);
        refCurrent_ = false;
    }
    void clearVerse() {
        verse_.clear();
        refCurrent_ = false;
    }
    void appendVerseDigit(char digit) {
        verse_.push_back(digit);
        refCurrent_ = false;
    }

    // The reference of bookName, chapter and verse as they stand, built
    // again only after one of them has changed: it is taken at every hit.
    const VerseRef& verseRef() {
        if (!refCurrent_) {
            ref_ = makeRef();
            refCurrent_ = true;
        }
        return ref_;
    }

private:
    VerseRef makeRef() const;

    Text chapter_;
    Text verse_;
    Text bookName_;
    VerseRef ref_;
    bool refCurrent_ = false;  // ref_ is built from the three as they stand
};
