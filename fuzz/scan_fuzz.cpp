// The scan of any bytes, as one to three books, for any phrase: the reference
// list, the count and the context file are the same whatever block size the
// reader uses and whatever SIMD level finds the stop bytes. One-byte blocks
// with the table loop leave nothing buffered to pass over, so they are the
// step-by-step scan that every faster path must equal. The short edition
// must also give the extended edition's references and count.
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
#include "tests/search/scan_run.h"

namespace {

struct ScanInput {
    std::string phrase;
    std::vector<Book> books;
};

ScanInput parse(const std::uint8_t* data, std::size_t size) {
    static const char* const names[] = {"Mateusz", "Marek", "Lukasz"};
    FuzzedDataProvider fdp(data, size);
    ScanInput in;
    const int bookCount = fdp.ConsumeIntegralInRange(1, 3);
    in.phrase = fdp.ConsumeRandomLengthString(Text::capacity);
    for (int b = 1; b < bookCount; ++b) in.books.push_back({names[b - 1], fdp.ConsumeRandomLengthString()});
    in.books.push_back({names[bookCount - 1], fdp.ConsumeRemainingBytesAsString()});
    return in;
}

bool sameFiles(const ScanOutput& a, const ScanOutput& b) {
    return a.list == b.list && a.context == b.context && a.total == b.total;
}

// Block sizes that cut the 16- and 32-byte searches and the stop bytes at
// every offset, and whole books (0), at each SIMD level the machine runs;
// and verse copies that defer only a few bytes, so that they apply them in
// the middle of verses. A copy that can defer more than the whole input
// never fills, as the default one does not on this input: the smaller one
// is used, which spares allocating the default's size for every scan.
std::vector<ReadPath> fastPaths(std::size_t inputSize) {
    const std::size_t asDefault = std::min(VerseContext::defaultDeferredBytes, inputSize + 1);
    std::vector<ReadPath> paths;
    for (SimdLevel level : supportedSimdLevels())
        for (std::size_t blockSize : {2, 3, 7, 16, 17, 31, 33, 0})
            paths.push_back(ReadPath{blockSize, level, asDefault});
    for (std::size_t deferred : {1, 2, 7, 100})
        for (std::size_t blockSize : {7, 0}) paths.push_back(ReadPath{blockSize, bestSimdLevel(), deferred});
    return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ScanInput in = parse(data, size);
    const ScanOutput shortSlow = scanBooks(in.books, in.phrase, Edition::Short, slowPath());
    const ScanOutput extendedSlow = scanBooks(in.books, in.phrase, Edition::Extended, slowPath());
    FUZZ_CHECK(shortSlow.list == extendedSlow.list);
    FUZZ_CHECK(shortSlow.total == extendedSlow.total);
    for (const ReadPath& path : fastPaths(size)) {
        FUZZ_CHECK(sameFiles(scanBooks(in.books, in.phrase, Edition::Short, path), shortSlow));
        FUZZ_CHECK(sameFiles(scanBooks(in.books, in.phrase, Edition::Extended, path), extendedSlow));
    }
    return 0;
}
