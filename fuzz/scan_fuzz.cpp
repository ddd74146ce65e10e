// The scan of any bytes, as one to three books, for any phrase: the reference
// list, the count and the context file are the same whatever block size the
// reader uses. One-byte blocks leave nothing buffered to pass over, so they
// are the step-by-step scan that every faster path must equal. The short
// edition must also give the extended edition's references and count.
//
// Input: the phrase, then each book but the last, as FuzzedDataProvider
// strings (a backslash and another byte end one, "\\" is a backslash), then
// the last book; the final byte, taken from the end, gives the book count.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "search/book_scan.h"
#include "tests/support/memory_streams.h"

namespace {

struct ScanInput {
    std::string phrase;
    std::vector<std::string> books;
};

struct ScanOutput {
    std::string list;
    std::string context;
    std::int64_t total = 0;

    bool operator==(const ScanOutput&) const = default;
};

constexpr const char* bookNames[] = {"Mateusz", "Marek", "Lukasz"};

// The books in order as the driver scans them, into result files in memory.
ScanOutput scanBooks(const ScanInput& in, std::size_t blockSize, bool extended) {
    ScanOutput out;
    auto listFile = writerInto(out.list);
    auto contextFile = writerInto(out.context);
    ReferenceList list(*listFile);
    VerseContext context(*contextFile);

    ScanState state;
    state.phrase = Text(in.phrase);
    state.chapterMarker = "ROZDZIA";
    list.beginBlock(state.phrase);
    if (extended) context.writeHeader(state.phrase);
    for (std::size_t b = 0; b < in.books.size(); ++b) {
        if (extended) context.startBook();
        state.bookName = bookNames[b];
        FileReader reader = readerOver(in.books[b], blockSize);
        scanEditionBook(state, reader, list, extended ? &context : nullptr);
        reader.close();
    }
    list.endBlock(state);
    listFile->close();
    contextFile->close();
    out.total = state.total;
    return out;
}

ScanInput parse(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    ScanInput in;
    const int bookCount = fdp.ConsumeIntegralInRange(1, 3);
    in.phrase = fdp.ConsumeRandomLengthString(Text::capacity);
    for (int b = 1; b < bookCount; ++b) in.books.push_back(fdp.ConsumeRandomLengthString());
    in.books.push_back(fdp.ConsumeRemainingBytesAsString());
    return in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ScanInput in = parse(data, size);
    std::size_t longest = 0;
    for (const std::string& book : in.books) longest = std::max(longest, book.size());

    // Sizes that cut the 16-byte search and the stop bytes at every offset,
    // and one block that holds each book whole.
    const std::size_t blockSizes[] = {2, 3, 5, 7, 15, 16, 17, 31, 64, longest + 1};
    const ScanOutput shortStepwise = scanBooks(in, 1, false);
    const ScanOutput extendedStepwise = scanBooks(in, 1, true);
    FUZZ_CHECK(shortStepwise.list == extendedStepwise.list);
    FUZZ_CHECK(shortStepwise.total == extendedStepwise.total);
    for (std::size_t blockSize : blockSizes) {
        FUZZ_CHECK(scanBooks(in, blockSize, false) == shortStepwise);
        FUZZ_CHECK(scanBooks(in, blockSize, true) == extendedStepwise);
    }
    return 0;
}
