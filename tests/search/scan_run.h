#pragma once
// The scan tester: runs books held in memory through the scanner as the
// driver does, along any reading path (reader block size and SIMD level), so
// that every fast path can be held against the slow one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/scan_state.h"
#include "search/search_driver.h"
#include "search/stop_search.h"
#include "search/verse_context.h"
#include "tests/support/corpus.h"

struct Book {
    std::string name;
    std::string text;
};

struct ScanOutput {
    std::string list;     // the whole reference list file
    std::string context;  // the whole context file; empty in the short edition
    std::int64_t total = 0;
    ScanState state;      // as the last book left it
};

// How the books are read. A block size of 0 reads each book in one block.
struct ReadPath {
    std::size_t blockSize = 0;
    SimdLevel level = bestSimdLevel();
    std::size_t deferredBytes = VerseContext::defaultDeferredBytes;  // of the verse copy
    std::string name() const;
};

// One byte at a time with the table loop, each byte applied to the verse copy
// as it comes: no byte can be passed over or deferred.
ReadPath slowPath();
// Blocks of 1, 2, 3 and 7 bytes, the reader's default and whole books, each
// at every SIMD level this machine runs; and verse copies that can defer only
// a few bytes, so that they apply them in the middle of verses.
std::vector<ReadPath> everyPath();

// Scans the books in order with one fresh state, into a reference list (and
// in the extended edition a context file) held in memory, as the driver does.
ScanOutput scanBooks(const std::vector<Book>& books, const std::string& phrase, Edition edition,
                     const ReadPath& path = ReadPath{});

// A fresh state whose book, chapter and verse are the given ones.
ScanState stateAt(std::string_view book, std::string_view chapter, std::string_view verse);

// The 27 books of the real text, or none when it is absent.
std::vector<Book> corpusBooks();

