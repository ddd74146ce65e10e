// The Polish dictionary: loading it, and looking up every word type of the
// real text (15,605 of them, lower case) as the importer will. A word is a
// maximal run of letters of code page 852 in the verses' text, as the verse
// reader gives it, up to a footnote byte on its line; a title is no verse.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/book_format.h"
#include "common/code_page.h"
#include "common/polish_letters.h"
#include "files/dos_file_system.h"
#include "forms/dictionary_files.h"
#include "search/book_table.h"
#include "search/verse_reader.h"

namespace {

bool isLetter(std::uint8_t b) {
    if (b < 128) return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    const char32_t c = cp852ToUnicode(b);
    return c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7;
}

std::uint8_t lower(std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 32);
    for (const PolishLetter& p : polishLetters)
        if (b == p.upper) return p.lower;
    return b;
}

// The word types of the verses, lower case, UTF-8; empty without the corpus.
const std::vector<std::string>& types() {
    static const std::vector<std::string> all = [] {
        std::set<std::string> found;
        for (const BookName& name : makeBookTable()) {
            std::ifstream in(std::filesystem::path(NTSEARCH_CORPUS_DIR) / (name.str() + ".txt"), std::ios::binary);
            if (!in) return std::vector<std::string>{};
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const BookReading reading = readBook(bytes);
            for (const BookUnit& unit : reading.units) {
                // A title such as "1 LIST DO KORYNTÓW" reads as a verse
                // before the first chapter: it is no verse of the text.
                if (unit.kind != BookUnit::Kind::Verse || unit.chapter.empty()) continue;
                std::string word;
                bool inNote = false;
                for (const char c : unit.text) {
                    const auto b = static_cast<std::uint8_t>(c);
                    if (b == bookFormat::lineFeed) inNote = false;
                    if (bookFormat::isFootnoteByte(b)) inNote = true;
                    if (!inNote && isLetter(b)) {
                        word += static_cast<char>(lower(b));
                        continue;
                    }
                    if (!word.empty()) found.insert(cp852ToUtf8(word));
                    word.clear();
                }
                if (!word.empty()) found.insert(cp852ToUtf8(word));
            }
        }
        return std::vector<std::string>(found.begin(), found.end());
    }();
    return all;
}

const std::optional<Dictionary>& dictionary() {
    static const std::optional<Dictionary> d = [] {
        DosFileSystem files;
        std::string error;
        return readDictionary(files, std::string(buildTreeDictionary()), error);
    }();
    return d;
}

void lookUpTheTextsTypes(benchmark::State& state) {
    if (types().empty()) return state.SkipWithError("no corpus in NTSEARCH_CORPUS_DIR");
    if (!dictionary()) return state.SkipWithError("the Polish dictionary is not built: run tools/install-deps.sh build");
    std::size_t known = 0;
    for (auto _ : state) {
        known = 0;
        for (const std::string& type : types()) known += !dictionary()->analyse(type).empty();
        benchmark::DoNotOptimize(known);
    }
    state.counters["types"] = static_cast<double>(types().size());
    state.counters["known"] = static_cast<double>(known);
}

// Reading both files and checking the automaton, as an import does first.
void loadTheDictionary(benchmark::State& state) {
    if (!dictionary()) return state.SkipWithError("the Polish dictionary is not built: run tools/install-deps.sh build");
    DosFileSystem files;
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(readDictionary(files, std::string(buildTreeDictionary()), error));
    }
}

// The check alone, of the bytes already in memory (and a copy of them).
void checkTheDictionary(benchmark::State& state) {
    if (!dictionary()) return state.SkipWithError("the Polish dictionary is not built: run tools/install-deps.sh build");
    const std::string dict(buildTreeDictionary());
    std::ifstream in(dict, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream infoIn(infoPathFor(dict), std::ios::binary);
    const std::string info((std::istreambuf_iterator<char>(infoIn)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(Dictionary::load(bytes, info, error));
    }
}

}  // namespace

BENCHMARK(lookUpTheTextsTypes)->Unit(benchmark::kMillisecond);
BENCHMARK(loadTheDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(checkTheDictionary)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
