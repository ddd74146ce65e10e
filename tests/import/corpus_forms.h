#pragma once
// The corpus written out in each form a reader reads, with the markup a real
// export carries: headings, notes and cross references holding digits,
// Strong's numbers, paragraphs and line breaks, milestones, one bridge, and
// Old Testament books before and after the New Testament. The names of the
// books are the forms' own, listed here apart from the importer's table, so
// that a wrong entry there shows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/import/corpus_text.h"

struct FormBookNames {
    const char* osis;
    const char* usfm;
    const char* sword;
};

// The 27 books in canonical order, as each form names them (CSV by number, 40 on).
extern const FormBookNames formBookNames[27];

// Where the written forms that can (CSV, OSIS and USFM) hold one verse
// bridge: the first verse holds the text of all, the others none.
struct Bridge {
    std::size_t book;
    std::uint32_t chapter;
    std::uint32_t first;
    std::uint32_t last;
};
inline constexpr Bridge writtenBridge{1, 1, 2, 3};  // Mark 1,2-3

std::string writeImp(const std::vector<CorpusBook>& books);
std::string writeCsv(const std::vector<CorpusBook>& books);
std::string writeOsis(const std::vector<CorpusBook>& books);
// One file a book, its name and its bytes, the Old Testament ones among them.
std::vector<std::pair<std::string, std::string>> writeUsfm(const std::vector<CorpusBook>& books);

// What the book at index holds once read back: its verses' texts, with the
// bridge applied when withBridge.
VerseTexts expectedVerses(const std::vector<CorpusBook>& books, std::size_t index, bool withBridge);
