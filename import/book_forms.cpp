/*
 * Counts the verse words of all books into one table, so a word that occurs in several books is a
 * single entry with a summed count. The forms index and the coverage are both drawn from that
 * table, which keeps the report in step with the index. coverageReport then turns the coverage
 * into text lines and computes nothing new about the words.
 */
#include "import/book_forms.h"

#include <algorithm>

#include "common/code_page.h"
#include "import/report_list.h"
#include "search/verse_reader.h"
#include "search/verse_words.h"

namespace {

// The share of part in whole as "96.35%", cut (not rounded) to two
// decimals: a share short of the whole never reads as 100.00%.
std::string share(std::uint64_t part, std::uint64_t whole) {
    // 2 of 3 gives 6666 hundredths, printed as "66.66%". A whole of zero, as in a text without
    // words, gives "0.00%" instead of a division by zero.
    const std::uint64_t hundredths = whole == 0 ? 0 : part * 10000 / whole;
    std::string decimals = std::to_string(hundredths % 100);
    // Without the padding 9605 hundredths would read "96.5%" instead of "96.05%".
    if (decimals.size() < 2) decimals.insert(0, "0");
    return std::to_string(hundredths / 100) + "." + decimals + "%";
}

}  // namespace

FormsIndex indexOfBooks(const std::vector<std::string_view>& books, const Analyser& analyser,
                        const std::string& dictionaryVersion, Coverage& coverage) {
    WordCounts counts;
    for (const std::string_view book : books) countVerseWords(readBook(book), counts);
    FormsIndex index;
    index.dictionaryVersion = dictionaryVersion;
    // The analyser runs once for each word type here, however often the word occurs.
    for (const auto& [word, count] : counts) index.forms.emplace(word, analyser.analyse(word));
    coverage = measureCoverage(counts, analyser);
    return index;
}

std::vector<std::string> coverageReport(const Coverage& coverage, std::size_t shownUnknown) {
    const std::uint64_t tokens = coverage.tokens;
    // Each share is cut on its own, so the parts need not add up: three words, one from each
    // source, give 33.33% three times.
    std::vector<std::string> lines = {"lemmas for " + share(coverage.withLemma(), tokens) + " of " +
                                      std::to_string(tokens) + " words: dictionary " +
                                      share(coverage.fromDictionary, tokens) + ", rules " +
                                      share(coverage.fromRules, tokens) + ", table " + share(coverage.fromTable, tokens)};
    if (coverage.unknown.empty()) return lines;
    const std::size_t shown = std::min(shownUnknown, coverage.unknown.size());
    std::vector<std::string> items;
    // The unknown words are held in code page 852 and the report is UTF-8. They are taken in the
    // order coverage holds them, which the heading below calls the most frequent first.
    for (std::size_t i = 0; i < shown; ++i)
        items.push_back(cp852ToUtf8(coverage.unknown[i].word) + " " + std::to_string(coverage.unknown[i].count));
    if (shown < coverage.unknown.size()) items.push_back("and " + std::to_string(coverage.unknown.size() - shown) + " more");
    lines.push_back("no lemma: " + std::to_string(coverage.unknown.size()) + " word types, " +
                    std::to_string(tokens - coverage.withLemma()) + " words, the most frequent first:" +
                    wrappedList(items));
    return lines;
}
