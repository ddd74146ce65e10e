#include "search/forms_match.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "common/book_format.h"
#include "common/code_page.h"
#include "search/stop_search.h"
#include "search/verse_words.h"
#include "search/word_starts.h"

namespace {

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

// A quick test of a word of the text before it is looked up among the
// forms of the phrase's first word: its first letter, its first two
// letters and its length must be a form's, case aside.
class FirstWordTest {
public:
    explicit FirstWordTest(const QueryWord& word) {
        for (const std::string& form : word.forms) {
            shortest_ = std::min(shortest_, form.size());
            longest_ = std::max(longest_, form.size());
            if (form.size() >= 2) pairs_.set(pairOf(form[0], form[1]));
        }
        // Every byte whose small letter a form starts with, and for the
        // search every byte whose small letter a form has second.
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            for (const std::string& form : word.forms) {
                if (cp852Lower(byte) == static_cast<std::uint8_t>(form[0])) {
                    starts_[byte] = true;
                    search_.first.add(byte);
                }
                if (form.size() == 1) search_.oneLetter = true;
                if (form.size() >= 2 && cp852Lower(byte) == static_cast<std::uint8_t>(form[1]))
                    search_.second.add(byte);
            }
        }
    }
    const std::array<bool, 256>& starts() const { return starts_; }
    const WordStarts& search() const { return search_; }
    // word: a whole word of the text that starts with one of starts().
    bool mayBe(std::string_view word) const {
        if (word.size() < shortest_ || word.size() > longest_) return false;
        return word.size() == 1 || pairs_.test(pairOf(word[0], word[1]));
    }

private:
    static std::size_t pairOf(char first, char second) {
        return std::size_t{cp852Lower(static_cast<std::uint8_t>(first))} << 8 |
               cp852Lower(static_cast<std::uint8_t>(second));
    }
    std::array<bool, 256> starts_{};
    WordStarts search_;
    std::bitset<256 * 256> pairs_;
    std::size_t shortest_ = SIZE_MAX;
    std::size_t longest_ = 0;
};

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

}  // namespace

struct FormsMatcher::Search {
    Search(const FormsQuery& q, std::string_view b)
        : query(q), book(b), bytes(reinterpret_cast<const std::uint8_t*>(b.data())), first(q.words.at(0)),
          footnotes(footnotesIn(b, b.size())), run(q), level(bestSimdLevel()) {}

    const FormsQuery& query;
    std::string_view book;
    const std::uint8_t* bytes;
    const FirstWordTest first;
    const std::vector<std::size_t> footnotes;
    RunMatcher run;
    const SimdLevel level;
    // No word of a verse starts at 0, where a unit starts with a digit or
    // the heading word: the search may read the byte before it looks.
    std::size_t pos = 1;    // where the search goes on
    // The first place found at or after a place not after pos: the first at
    // or after pos itself while it is not before pos. The search runs ahead
    // through the book, past the unit, so that it passes over plain bytes
    // a vector at a time whatever the units' lengths.
    std::size_t next = 0;
};

FormsMatcher::FormsMatcher(const FormsQuery& query, std::string_view book) {
    if (!query.words.empty()) search_ = std::make_unique<Search>(query, book);
}

FormsMatcher::~FormsMatcher() = default;

void FormsMatcher::matchUnit(const BookReading& reading, std::size_t unit, const FormsHitSink& hit) {
    const BookUnit& u = reading.units[unit];
    if (!search_ || u.kind != BookUnit::Kind::Verse) return;
    Search& s = *search_;
    const std::size_t unitEnd = u.offset + u.text.size();
    s.pos = std::max(s.pos, u.offset);
    for (;;) {
        if (s.next < s.pos)
            s.next = s.pos + findWordStartAt(s.level, s.bytes + s.pos, s.book.size() - s.pos, s.first.search());
        const std::size_t at = s.next;
        if (at >= unitEnd) return;
        s.pos = at + 1;
        // Only a word's first letter is tried. In a verse, a letter that
        // follows none starts a word: after the number, a digit stands
        // before the first one.
        if (!s.first.starts()[s.bytes[at]] || isCp852Letter(s.bytes[at - 1])) continue;
        VerseWord word{at - u.offset, 0};
        const std::string_view text = u.text;
        while (word.at + word.size < text.size() && isCp852Letter(static_cast<std::uint8_t>(text[word.at + word.size])))
            ++word.size;
        s.pos = at + word.size;
        if (!s.first.mayBe(text.substr(word.at, word.size)) ||
            inFootnote(s.footnotes, s.book, u.offset + u.verse.size(), at))
            continue;
        std::size_t after = 0;
        if (s.run.matches(text, word, after)) {
            hit(unit, s.run.forms());
            s.pos = u.offset + after;
        }
    }
}

void findFormsHits(const FormsQuery& query, std::string_view book, const BookReading& reading,
                   const FormsHitSink& hit) {
    FormsMatcher matcher(query, book);
    for (std::size_t unit = 0; unit < reading.units.size(); ++unit) matcher.matchUnit(reading, unit, hit);
}

void findFormsHitsWordByWord(const FormsQuery& query, const BookReading& reading, const FormsHitSink& hit) {
    const std::size_t n = query.words.size();
    if (n == 0) return;
    std::vector<std::string> words;
    std::vector<std::uint32_t> forms(n);
    for (std::size_t unit = 0; unit < reading.units.size(); ++unit) {
        words.clear();
        forEachVerseWord(reading.units[unit],
                         [&](std::string_view word, std::size_t) { words.push_back(cp852Lower(word)); });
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
