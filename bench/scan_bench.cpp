// Scanner throughput over the whole text repeated 100 times (about 88 MB),
// held in memory, for a rare phrase, a very common one and one that starts
// with the heading letter, in both editions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_stream.h"
#include "files/bytes_source.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "search/book_scan.h"
#include "search/book_table.h"
#include "search/stop_search.h"
#include "search/verse_context.h"

namespace {

constexpr int repeats = 100;

// Takes the result files and throws them away, counting only.
class NullSink : public ByteSink {
public:
    DosError write(const std::uint8_t*, std::size_t size) override {
        written += size;
        return DosError::None;
    }
    DosError close() override { return DosError::None; }
    std::size_t written = 0;
};

struct Corpus {
    std::vector<std::pair<std::string, std::string>> books;  // name, text
    // Total size of the repeated texts, which is what one pass of the timed loop scans; the
    // throughput is worked out from it.
    std::size_t bytes = 0;
};

// Each book's text without its closing 26, repeated; empty when the corpus is absent.
const Corpus& corpus() {
    // Built once, on the first call, and shared by every benchmark; scanCorpus calls it ahead of
    // its timed loop, so reading and repeating the books is not measured.
    static const Corpus loaded = [] {
        Corpus c;
        const std::filesystem::path dir = NTSEARCH_CORPUS_DIR;
        for (const BookName& name : makeBookTable()) {
            std::ifstream in(dir / (name.str() + ".txt"), std::ios::binary);
            // One missing book drops those already loaded, so a partial corpus is never measured;
            // scanCorpus takes the empty list as the sign to skip.
            if (!in) return Corpus{};
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Byte 26 ends the text wherever it stands, so a copy that kept it would stop the scan
            // there and leave the other 99 copies unread.
            if (!text.empty() && text.back() == '\x1A') text.pop_back();
            std::string repeated;
            repeated.reserve(text.size() * repeats);
            for (int i = 0; i < repeats; ++i) repeated += text;
            c.bytes += repeated.size();
            c.books.emplace_back(name.str(), std::move(repeated));
        }
        return c;
    }();
    return loaded;
}

// range(0) is the SIMD level, as a number of SimdLevel.
template <bool Extended>
void scanCorpus(benchmark::State& bench, const char* phrase) {
    const Corpus& text = corpus();
    if (text.books.empty()) {
        bench.SkipWithError("no corpus in NTSEARCH_CORPUS_DIR");
        return;
    }
    const auto level = static_cast<SimdLevel>(bench.range(0));
    // The number of supported levels serves as the bound: with two of them, ranges 0 and 1 run and
    // 2 is skipped.
    if (static_cast<std::size_t>(level) >= supportedSimdLevels().size()) {
        bench.SkipWithError("SIMD level not supported here");
        return;
    }
    bench.SetLabel(simdLevelName(level));
    std::int64_t hits = 0;
    for (auto _ : bench) {
        // Sinks, writers and scan state are made anew in each iteration, so no pass inherits
        // counts from the one before; the cost of making them is timed too.
        auto listSink = std::make_unique<NullSink>();
        auto contextSink = std::make_unique<NullSink>();
        FileWriter listFile(std::move(listSink), "list");
        FileWriter contextFile(std::move(contextSink), "context");
        listFile.begin();
        contextFile.begin();
        ReferenceList list(listFile);
        VerseContext verses(contextFile, level);
        ScanState state;
        state.phrase = phrase;
        list.beginBlock(state.phrase);
        for (const auto& [name, bytes] : text.books) {
            FileReader reader(std::make_unique<BytesSource>(bytes), name);
            // The reader is new for each book while state carries on through all of them, so its
            // total covers the whole corpus. A null verse context selects the short edition.
            scanEditionBook(state, BookName(name), reader, list, Extended ? &verses : nullptr, level);
        }
        list.endBlock(state);
        // Closing inside the loop keeps the work the writers do at the end within the measured
        // time.
        listFile.close();
        contextFile.close();
        // Overwritten, not summed: the counter reports the hits of a single pass, however many
        // iterations ran.
        hits = state.total;
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * static_cast<std::int64_t>(text.bytes));
    bench.counters["hits"] = static_cast<double>(hits);
}

void shortJezus(benchmark::State& s) { scanCorpus<false>(s, "Jezus"); }
void shortI(benchmark::State& s) { scanCorpus<false>(s, "i"); }
// The phrase is in code page 852 like the books, where ł is the single byte 0x88 (136).
void shortRzekl(benchmark::State& s) { scanCorpus<false>(s, "Rzek\x88"); }  // "Rzekł"
void extendedJezus(benchmark::State& s) { scanCorpus<true>(s, "Jezus"); }
void extendedI(benchmark::State& s) { scanCorpus<true>(s, "i"); }
void extendedRzekl(benchmark::State& s) { scanCorpus<true>(s, "Rzek\x88"); }

}  // namespace

// Each at the table loop, SSE2 and AVX2.
BENCHMARK(shortJezus)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(shortI)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(shortRzekl)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// Same phrases and levels as the three above, so the gap between a pair shows what the verse
// context costs.
BENCHMARK(extendedJezus)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(extendedI)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(extendedRzekl)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
