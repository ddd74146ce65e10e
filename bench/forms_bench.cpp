// The Polish dictionary: loading it, looking up every word type of the real
// text (15,605 of them, lower case) in it, and analysing each as the
// importer does, rules of the older spelling included.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "files/dos_file_system.h"
#include "forms/analyser.h"
#include "forms/coverage.h"
#include "forms/dictionary_files.h"
#include "search/book_table.h"
#include "search/verse_reader.h"

namespace {

// The word types of the verses as the index takes them (forms/coverage.h),
// code page 852 and UTF-8; empty without the corpus.
struct Types {
    std::vector<std::string> cp852, utf8;
};

const Types& types() {
    static const Types all = [] {
        WordCounts counts;
        for (const BookName& name : makeBookTable()) {
            std::ifstream in(std::filesystem::path(NTSEARCH_CORPUS_DIR) / (name.str() + ".txt"), std::ios::binary);
            if (!in) return Types{};
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            countVerseWords(readBook(bytes), counts);
        }
        Types t;
        for (const auto& [word, count] : counts) {
            t.cp852.push_back(word);
            t.utf8.push_back(cp852ToUtf8(word));
        }
        return t;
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
    if (types().utf8.empty()) return state.SkipWithError("no corpus in NTSEARCH_CORPUS_DIR");
    if (!dictionary()) return state.SkipWithError("the Polish dictionary is not built: run tools/install-deps.sh build");
    std::size_t known = 0;
    for (auto _ : state) {
        known = 0;
        for (const std::string& type : types().utf8) known += !dictionary()->analyse(type).empty();
        benchmark::DoNotOptimize(known);
    }
    state.counters["types"] = static_cast<double>(types().utf8.size());
    state.counters["known"] = static_cast<double>(known);
}

// The whole analysis of every type, as the importer makes the index: the
// table, the dictionary with a capital for names, the rules of the older
// spelling for what it does not know.
void analyseTheTextsTypes(benchmark::State& state) {
    if (types().cp852.empty()) return state.SkipWithError("no corpus in NTSEARCH_CORPUS_DIR");
    if (!dictionary()) return state.SkipWithError("the Polish dictionary is not built: run tools/install-deps.sh build");
    const Analyser analyser(*dictionary());
    std::size_t known = 0;
    for (auto _ : state) {
        known = 0;
        for (const std::string& type : types().cp852) known += !analyser.analyse(type).empty();
        benchmark::DoNotOptimize(known);
    }
    state.counters["types"] = static_cast<double>(types().cp852.size());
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
BENCHMARK(analyseTheTextsTypes)->Unit(benchmark::kMillisecond);
BENCHMARK(loadTheDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(checkTheDictionary)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
