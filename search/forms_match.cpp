#include "search/forms_match.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/book_format.h"
#include "common/code_page.h"
#include "search/stop_search.h"
#include "search/verse_words.h"

namespace {

bool isLetter(char c) { return isCp852Letter(static_cast<std::uint8_t>(c)); }

// Matches the phrase's words from its first, a word of the text found at
// first in text, on through the words that follow it in the verse. True,
// with each word's form in forms and the place after the last word in
// end, when every word has a form of the phrase's.
class RunMatcher {
public:
    explicit RunMatcher(const FormsQuery& query) : query_(query), forms_(query.words.size()) {}

    bool matches(std::string_view text, VerseWord first, std::size_t& end) {
        VerseWord w = first;
        for (std::size_t k = 0; k < query_.words.size(); ++k) {
            if (k > 0) w = nextVerseWord(text, w.at + w.size);
            if (w.size == 0) return false;
            lower_.assign(text.substr(w.at, w.size));
            for (char& c : lower_) c = static_cast<char>(cp852Lower(static_cast<std::uint8_t>(c)));
            const int form = formIndex(query_.words[k], lower_);
            if (form < 0) return false;
            forms_[k] = static_cast<std::uint32_t>(form);
        }
        end = w.at + w.size;
        return true;
    }
    std::span<const std::uint32_t> forms() const { return forms_; }

private:
    const FormsQuery& query_;
    std::vector<std::uint32_t> forms_;
    std::string lower_;
};

// The bytes that can start a word of the text whose form is among forms:
// each form's first byte, and every capital whose small letter it is.
std::array<bool, 256> firstBytes(const QueryWord& word) {
    std::array<bool, 256> starts{};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        for (const std::string& form : word.forms)
            if (!form.empty() && cp852Lower(byte) == static_cast<std::uint8_t>(form[0])) starts[byte] = true;
    }
    return starts;
}

// Where the footnote bytes stand in book[0, end), in order.
std::vector<std::size_t> footnotesIn(std::string_view book, std::size_t end) {
    std::vector<std::size_t> at;
    for (std::uint8_t byte : bookFormat::footnoteBytes)
        for (std::size_t p = book.find(static_cast<char>(byte)); p < end; p = book.find(static_cast<char>(byte), p + 1))
            at.push_back(p);
    std::sort(at.begin(), at.end());
    return at;
}

// Whether the word at `at` stands in a footnote, for a verse whose words
// start at wordsFrom. forEachVerseWord leaves out what follows a footnote
// byte to the end of its line; as it comes to each line start outside a
// footnote, the word is in one exactly when a footnote byte stands between
// its line's start (or wordsFrom) and it.
bool inFootnote(const std::vector<std::size_t>& footnotes, std::string_view book, std::size_t wordsFrom,
                std::size_t at) {
    auto first = std::lower_bound(footnotes.begin(), footnotes.end(), wordsFrom);
    if (first == footnotes.end() || *first >= at) return false;
    const std::size_t lineFeed = book.substr(wordsFrom, at - wordsFrom).rfind(static_cast<char>(bookFormat::lineFeed));
    const std::size_t lineStart = lineFeed == std::string_view::npos ? wordsFrom : wordsFrom + lineFeed + 1;
    first = std::lower_bound(first, footnotes.end(), lineStart);
    return first != footnotes.end() && *first < at;
}

// The search for the next byte that can start the first word: by the
// vector search when those bytes fit a stop set (which stops at digits too,
// as they are no letter a form starts with), else a table loop.
class StartSearch {
public:
    explicit StartSearch(const std::array<bool, 256>& starts) : starts_(starts), level_(bestSimdLevel()) {
        std::vector<std::uint8_t> singles;
        for (int b = 0; b < 256; ++b)
            if (starts[b] && !bookFormat::isDigit(static_cast<std::uint8_t>(b))) singles.push_back(static_cast<std::uint8_t>(b));
        if (singles.size() <= StopSet::maxSingles) stops_.emplace(singles);
    }
    std::size_t find(const std::uint8_t* p, std::size_t n) const {
        if (stops_) return findStopAt(level_, p, n, *stops_);
        std::size_t i = 0;
        while (i < n && !starts_[p[i]]) ++i;
        return i;
    }

private:
    const std::array<bool, 256>& starts_;
    std::optional<StopSet> stops_;
    SimdLevel level_;
};

}  // namespace

void findFormsHits(const FormsQuery& query, std::string_view book, const BookReading& reading,
                   const FormsHitSink& hit) {
    if (query.words.empty()) return;
    const std::array<bool, 256> starts = firstBytes(query.words[0]);
    const StartSearch search(starts);
    const std::vector<std::size_t> footnotes = footnotesIn(book, reading.textEnd);
    const std::vector<BookUnit>& units = reading.units;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(book.data());
    const std::size_t end = reading.textEnd;
    RunMatcher run(query);

    std::size_t unit = 0;
    for (std::size_t pos = units.empty() ? end : units[0].offset; pos < end;) {
        const std::size_t at = pos + search.find(bytes + pos, end - pos);
        if (at >= end) break;
        if (!starts[bytes[at]]) {
            pos = at + 1;
            continue;
        }
        while (unit + 1 < units.size() && units[unit + 1].offset <= at) ++unit;
        const BookUnit& u = units[unit];
        if (u.kind != BookUnit::Kind::Verse) {
            pos = u.offset + u.text.size();
            continue;
        }
        // The verse number is digits, so a letter stands after it.
        const std::size_t wordsFrom = u.offset + u.verse.size();
        if ((at > wordsFrom && isLetter(book[at - 1])) || inFootnote(footnotes, book, wordsFrom, at)) {
            pos = at + 1;
            continue;
        }
        VerseWord first{at - u.offset, 0};
        while (first.at + first.size < u.text.size() && isLetter(u.text[first.at + first.size])) ++first.size;
        std::size_t after = 0;
        if (run.matches(u.text, first, after)) {
            hit(unit, run.forms());
            pos = u.offset + after;
        } else {
            pos = at + first.size;
        }
    }
}

void findFormsHitsWordByWord(const FormsQuery& query, const BookReading& reading, const FormsHitSink& hit) {
    const std::size_t n = query.words.size();
    if (n == 0) return;
    std::vector<std::string> words;
    std::vector<std::uint32_t> forms(n);
    for (std::size_t unit = 0; unit < reading.units.size(); ++unit) {
        words.clear();
        forEachVerseWord(reading.units[unit], [&](std::string_view word, std::size_t) { words.push_back(cp852Lower(word)); });
        for (std::size_t i = 0; i + n <= words.size();) {
            bool all = true;
            for (std::size_t k = 0; k < n && all; ++k) {
                const int form = formIndex(query.words[k], words[i + k]);
                all = form >= 0;
                if (all) forms[k] = static_cast<std::uint32_t>(form);
            }
            if (all) {
                hit(unit, forms);
                i += n;
            } else {
                ++i;
            }
        }
    }
}
