#pragma once
// The importer's side of the readers: it takes their verses, names the
// books through the book table, checks each verse's text and the order of
// chapters and verses, and lays out the 27 book files in memory (the New
// Testament is about 1 MB however large the source). Books outside the New
// Testament are counted and skipped.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "import/book_layout.h"
#include "import/verse_text.h"
#include "search/book_names.h"

struct ImportOptions {
    BookNumbering numbering = BookNumbering::Protestant66;
    bool strict = false;  // refuse the typographic characters instead of replacing them
};

// The place as messages show it: a New Testament book by its file's name
// ("Matt", "MAT" and "40" are "Mateusz"), any other book as the source
// names it.
SourcePlace shownPlace(SourcePlace place, BookNumbering numbering);

// The book files of a finished import and what the report tells of it.
struct ImportedBooks {
    std::array<std::optional<std::string>, 27> files{};  // the bytes of each book present, canonical order
    std::uint64_t verses = 0;                         // verses written, the empty ones of bridges included
    // Lines for standard error: counts, then places. The line of skipped
    // books holds its own breaks: their names follow it on indented lines.
    std::vector<std::string> report;
};

class Importer : public VerseSink {
public:
    explicit Importer(ImportOptions options);

    void verse(VerseRecord&& record) override;
    void notice(const SourcePlace& place, std::string message) override;
    void colophon(const SourcePlace& place) override;

    // Once the reader is done. Throws ImportRefused (at sourceFile) when the
    // source held no verse of the New Testament.
    ImportedBooks finish(const std::string& sourceFile);

private:
    struct Book {
        std::optional<BookLayout> layout;
        std::uint32_t chapter = 0;  // the last chapter begun, 0 before the first
        std::uint32_t verse = 0;    // the last verse of that chapter
        std::uint64_t verses = 0;
        bool anyText = false;
    };

    // The book of a record, by its last name looked up (most records share it).
    BookMatch resolve(const std::string& name, const SourcePlace& place);
    void checkOrder(Book& book, const SourcePlace& place);
    void write(Book& book, std::uint32_t number, std::string_view text, const SourcePlace& place);

    ImportOptions options_;
    VerseText text_;
    std::array<Book, 27> books_;
    std::string lastName_;
    BookMatch lastMatch_;
    std::vector<std::string> skipped_;  // the other books by the table's name (BookMatch::name), in the order they came
    std::set<std::string> skippedSet_;
    std::uint64_t colophons_ = 0;  // dropped by the reader
    std::vector<std::string> report_;
    // Bridges and gaps, which a source may hold by the thousand: counted,
    // the first few named.
    std::uint64_t bridges_ = 0;
    std::string firstBridge_;
    std::uint64_t gaps_ = 0;
};
