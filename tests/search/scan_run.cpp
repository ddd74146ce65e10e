/*
 * Lays in-memory books through the scanner and collects both result files as strings, so that runs
 * along different reading paths can be compared byte for byte. A path sets the reader's block
 * size, the SIMD level and how much the verse copy may defer. One scan state, reference list and
 * optional verse context serve all books of a run, so counts carry over from book to book.
 */
#include "tests/search/scan_run.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "search/book_scan.h"
#include "search/book_table.h"
#include "search/reference_list.h"
#include "tests/support/memory_streams.h"

std::string ReadPath::name() const {
    const std::string blocks = blockSize == 0 ? "whole books" : "blocks of " + std::to_string(blockSize);
    return blocks + ", " + simdLevelName(level) + ", verse copy deferring " + std::to_string(deferredBytes) + " bytes";
}

ReadPath slowPath() { return {1, SimdLevel::Table, 0}; }

std::vector<ReadPath> everyPath() {
    std::vector<ReadPath> paths;
    // These paths leave the deferral at its default; the loop after this one varies it at the best
    // level only, adding six paths.
    for (SimdLevel level : supportedSimdLevels())
        for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                      FileReader::defaultBlockSize, std::size_t{0}})
            paths.push_back({blockSize, level});
    for (std::size_t deferred : {std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
        paths.push_back({0, bestSimdLevel(), deferred});
        paths.push_back({7, bestSimdLevel(), deferred});
    }
    return paths;
}

ScanOutput scanBooks(const std::vector<Book>& books, const std::string& phrase, Edition edition,
                     const ReadPath& path) {
    ScanOutput run;
    auto listFile = writerInto(run.list);
    auto contextFile = writerInto(run.context);
    ReferenceList list(*listFile);
    std::optional<VerseContext> context;
    if (edition == Edition::Extended) context.emplace(*contextFile, path.level, path.deferredBytes);

    ScanState& state = run.state;
    state.phrase = Text(phrase);
    list.beginBlock(state.phrase);
    for (const Book& book : books) {
        // An empty book would give a block size of 0, so it is raised to 1; a 5000-byte book gets
        // 5000.
        const std::size_t blockSize = path.blockSize == 0 ? std::max<std::size_t>(book.text.size(), 1) : path.blockSize;
        FileReader reader = readerOver(book.text, blockSize);
        scanEditionBook(state, BookName(book.name), reader, list, context ? &*context : nullptr, path.level);
    }
    list.endBlock(state);
    // Closed only after endBlock, so that text still buffered reaches the strings before they are
    // returned.
    listFile->close();
    contextFile->close();
    run.total = state.total;
    return run;
}

ScanState stateAt(std::string_view book, std::string_view chapter, std::string_view verse) {
    ScanState state;
    state.setBookName(Text(book));
    for (char c : chapter) state.appendChapterDigit(c);
    for (char c : verse) state.appendVerseDigit(c);
    return state;
}

std::vector<Book> corpusBooks() {
    const std::filesystem::path dir = NTSEARCH_CORPUS_DIR;
    std::vector<Book> books;
    for (const BookName& name : makeBookTable()) {
        std::ifstream in(dir / (name.str() + ".txt"), std::ios::binary);
        // One missing book empties the whole result, so callers never compare on a partial corpus.
        if (!in) return {};
        books.push_back({name.str(), {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }
    return books;
}
