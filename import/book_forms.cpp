#include "import/book_forms.h"

#include <algorithm>
#include <unordered_map>

#include "common/code_page.h"
#include "import/report_list.h"
#include "search/verse_reader.h"
#include "search/verse_words.h"

namespace {

// The share of part in whole as "96.35%", cut (not rounded) to two
// decimals: a share short of the whole never reads as 100.00%.
std::string share(std::uint64_t part, std::uint64_t whole) {
    const std::uint64_t hundredths = whole == 0 ? 0 : part * 10000 / whole;
    std::string decimals = std::to_string(hundredths % 100);
    if (decimals.size() < 2) decimals.insert(0, "0");
    return std::to_string(hundredths / 100) + "." + decimals + "%";
}

}  // namespace

FormsIndex indexOfBooks(const std::vector<std::string_view>& books, const Analyser& analyser,
                        const std::string& dictionaryVersion, FormsCoverage& coverage) {
    std::unordered_map<std::string, std::uint64_t> counts;
    for (const std::string_view book : books) {
        for (const BookUnit& unit : readBook(book).units) {
            // A heading has no words; a verse before the first heading is none of a chapter.
            if (unit.chapter.empty()) continue;
            forEachVerseWord(unit, [&](std::string_view word, std::size_t) { ++counts[cp852Lower(word)]; });
        }
    }
    FormsIndex index;
    index.dictionaryVersion = dictionaryVersion;
    coverage = {};
    coverage.types = counts.size();
    for (auto& [word, count] : counts) {
        std::vector<LemmaReading> readings = analyser.analyse(word);
        coverage.tokens += count;
        if (readings.empty())
            coverage.unknown.emplace_back(word, count);
        else
            coverage.bySource[static_cast<std::size_t>(readings.front().source)] += count;
        index.forms.emplace(word, std::move(readings));
    }
    std::sort(coverage.unknown.begin(), coverage.unknown.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return index;
}

std::vector<std::string> coverageReport(const FormsCoverage& coverage, std::size_t shownUnknown) {
    const auto& by = coverage.bySource;
    const std::uint64_t tokens = coverage.tokens;
    std::vector<std::string> lines = {"lemmas for " + share(coverage.withLemma(), tokens) + " of " +
                                      std::to_string(tokens) + " words: dictionary " + share(by[0], tokens) +
                                      ", rules " + share(by[1], tokens) + ", table " + share(by[2], tokens)};
    if (coverage.unknown.empty()) return lines;
    const std::size_t shown = std::min(shownUnknown, coverage.unknown.size());
    std::vector<std::string> items;
    for (std::size_t i = 0; i < shown; ++i)
        items.push_back(cp852ToUtf8(coverage.unknown[i].first) + " " + std::to_string(coverage.unknown[i].second));
    if (shown < coverage.unknown.size()) items.push_back("and " + std::to_string(coverage.unknown.size() - shown) + " more");
    lines.push_back("no lemma: " + std::to_string(coverage.unknown.size()) + " word types, " +
                    std::to_string(tokens - coverage.withLemma()) + " words, the most frequent first:" +
                    wrappedList(items));
    return lines;
}
