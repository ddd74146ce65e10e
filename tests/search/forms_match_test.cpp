// The hits of a forms search in a book: hand-made books with a hand-made
// index, the fast search held against its word-by-word twin on them, on
// random texts and on the real text, and the real text's count of a word
// held against its occurrences in the verses.

#include "search/forms_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "search/forms_book.h"
#include "search/verse_words.h"
#include "tests/search/scan_run.h"

namespace {

using Strings = std::vector<std::string>;

const std::string heading = "ROZDZIA\x9D ";

// Each hit as "chapter,verse" and its forms.
Strings hitsOf(const FormsQuery& query, std::string_view book, bool fast) {
    const BookReading reading = readBook(book);
    Strings hits;
    const FormsHitSink sink = [&](std::size_t unit, std::span<const std::uint32_t> forms) {
        std::string hit = reading.units[unit].chapter + "," + reading.units[unit].verse;
        for (std::size_t k = 0; k < forms.size(); ++k) hit += " " + query.words[k].forms[forms[k]];
        hits.push_back(hit);
    };
    if (fast)
        findFormsHits(query, book, reading, sink);
    else
        findFormsHitsWordByWord(query, reading, sink);
    return hits;
}

// An index read in place, with the text it points into.
struct IndexText {
    explicit IndexText(const FormsIndex& index) : text(formsIndexText(index)) {
        std::string error;
        std::optional<FormsIndexView> read = viewFormsIndex(text, error);
        EXPECT_TRUE(read) << error;
        view = std::move(*read);
    }
    FormsQuery query(const std::string& phrase) const { return makeFormsQuery(view, phrase); }
    std::string text;
    FormsIndexView view;
};

// wiara, laska (with its Polish letters), syn and bozy, and rzecz, a noun
// and also the imperative of rzec, which a rule leaves out of rzec.
const IndexText& sampleIndex() {
    static const IndexText index([] {
        FormsIndex i;
        i.dictionaryVersion = "test";
        const auto lemma = [&](const char* name, Strings forms) {
            for (const std::string& form : forms) i.forms[form] = {{name, LemmaSource::Dictionary, ""}};
        };
        lemma("wiara", {"wiara", "wiary", "wiar\xA9", "wiar\xA5", "wierze"});
        lemma("\x88\x61ska", {"\x88\x61ska", "\x88\x61ski", "\x88\x61sk\xA9", "\x88\x61sk\xA5", "\x88\x61sce"});
        lemma("syn", {"syn", "syna", "synu"});
        lemma("bo\xBEy", {"bo\xBEy", "bo\xBE\x65go"});
        lemma("rzec", {"rzek\x88"});
        lemma("i", {"i"});
        lemma("\xA5", {"\xA5"});
        i.forms["rzecz"] = {{"rzecz", LemmaSource::Dictionary, ""}, {"rzec", LemmaSource::Dictionary, "imperative"}};
        i.forms["rzeczy"] = {{"rzecz", LemmaSource::Dictionary, ""}};
        return i;
    }());
    return index;
}

struct MatchCase {
    const char* name;
    std::string book;
    std::string phrase;
    Strings hits;
};

TEST(FormsMatch, FindsTheFormsOfThePhraseInTheVerses) {
    const std::string title = "LIST\r\n\r\n" + heading + "1\r\n";
    const MatchCase cases[] = {
        {"punctuation and capitals", title + "1 Wiara, WIARY; (wiar\xA9).\r\n2 wiarygodny niewiara\r\n", "wiara",
         {"1,1 wiara", "1,1 wiary", "1,1 wiar\xA9"}},
        {"Polish capitals", title + "1 \x9D\x41SK\xA4 i \x88\x61sk\xA5, \x9D\x61sce\r\n", "\x88\x61ska",
         {"1,1 \x88\x61sk\xA5", "1,1 \x88\x61sk\xA5", "1,1 \x88\x61sce"}},
        {"a phrase across a line end", title + "1 przyszed\x88 Syn\r\nBo\xBEy, a syna bo\xBE\x65go\r\n", "Syn Bo\xBEy",
         {"1,1 syn bo\xBEy", "1,1 syna bo\xBE\x65go"}},
        {"a hit at a verse's end does not run into the next", title + "1 o Synu\r\n2 Bo\xBEy i syn\r\n", "syn bo\xBEy",
         {}},
        {"only what is no letter stands between the words", title + "1 syn, bo\xBEy; syn x bo\xBEy\r\n", "syn bo\xBEy",
         {"1,1 syn bo\xBEy"}},
        {"titles and headings hold no hit",
         "WIARA\r\n\r\n" + heading + "1 wiara\r\nwiary\r\n1 Wiara\r\n\r\n" + heading + "2\r\n1 wiara\r\n\x1A" + "wiara",
         "wiara", {"1,1 wiara", "2,1 wiara"}},
        {"a word the index does not know, as itself", title + "1 Xyz, xyz-XYZ xyzz axyz\r\n", "XYZ",
         {"1,1 xyz", "1,1 xyz", "1,1 xyz"}},
        {"a footnote to its line's end is no text",
         title + "1 wiara @wiara $wiary\r\nwiara &wiara\r\n2 wiara\r\n3 wiara\r\n", "wiara",
         {"1,1 wiara", "1,1 wiara", "1,2 wiara", "1,3 wiara"}},
        {"a homograph is found as itself", title + "1 rzecz i rzeczy\r\n", "rzecz", {"1,1 rzecz", "1,1 rzeczy"}},
        {"a reading left out by a rule is not found", title + "1 rzecz rzek\x88\r\n", "Rzek\x88", {"1,1 rzek\x88"}},
        {"hits do not overlap", title + "1 syn syn syn\r\n", "syn syn", {"1,1 syn syn"}},
        {"chapters and verses as the scanner reads them",
         title + "1 a\r\n22 b wiary\r\n\r\n" + heading + "3\r\n4 wiarze wierze",
         "wiara", {"1,22 wiary", "3,4 wierze"}},
        {"a phrase without letters finds nothing", title + "1 a 1\r\n", "12", {}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FormsQuery query = sampleIndex().query(c.phrase);
        EXPECT_EQ(hitsOf(query, c.book, false), c.hits) << "word by word";
        EXPECT_EQ(hitsOf(query, c.book, true), c.hits) << "by the search";
    }
}

// The forms found, most frequent first, a homograph marked.
TEST(FormsMatch, TheTallyGivesTheFormsFoundMostFrequentFirst) {
    const FormsQuery query = sampleIndex().query("rzeczy");
    const std::string book = "1 rzeczy rzecz Rzecz RZECZY rzecz\r\n";
    const BookReading reading = readBook(book);
    FormsTally tally;
    findFormsHits(query, book, reading, [&](std::size_t, std::span<const std::uint32_t> forms) { tally.add(forms); });
    const std::vector<FoundForms> found = tally.found(query);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text, "rzecz*");
    EXPECT_EQ(found[0].count, 3);
    EXPECT_TRUE(found[0].homograph);
    EXPECT_EQ(found[1].text, "rzeczy");
    EXPECT_EQ(found[1].count, 2);
    EXPECT_FALSE(found[1].homograph);

    // Two words: each form in its place; of equal counts the one found first.
    const FormsQuery two = sampleIndex().query("syn bo\xBEy");
    FormsTally pairs;
    const std::string text = "1 syna bo\xBE\x65go syn bo\xBEy synu\r\nbo\xBEy\r\n";
    findFormsHits(two, text, readBook(text), [&](std::size_t, std::span<const std::uint32_t> f) { pairs.add(f); });
    const std::vector<FoundForms> runs = pairs.found(two);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "syna bo\xBE\x65go");
    EXPECT_EQ(runs[2].text, "synu bo\xBEy");
}

// Random books of the index's forms, their capitals, parts of them and
// other words, with every byte that means something to a book: the search
// must find what the word-by-word walk finds, for phrases of one to three
// words.
TEST(FormsMatch, TheSearchFindsWhatTheWalkFindsInRandomBooks) {
    const Strings pieces = {"wiara",   "WIARY",  "Wiar\xA9", "wiar",   "\x88\x61sk\xA5", "\x9D\x41SK\xA4", "syn",
                            "Syna",    "SYNU",   "bo\xBEy",  "synek",  "rzecz",          "Rzek\x88",       "xyz",
                            "ROZDZIA", heading,  "1",        "23",     " ",              ", ",             "\r\n",
                            "\n",      "\r",     "@",        "$ ",     "&",              "\x1A",           "-",
                            "i",       "I",      "\xA4",     "\xAE",   "\xA5i",          "i" + heading};
    const Strings phrases = {"wiara", "\x88\x61ska", "syn", "syn bo\xBEy", "rzecz", "rzek\x88", "xyz",
                             "wiara syn", "syn syn syn", "syna", "i", "\xA5", "i wiara", "syn i"};
    std::mt19937 random(27);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 400; ++round) {
        std::string book;
        const int length = 1 + round % 60;
        for (int p = 0; p < length; ++p) book += pieces[pick(random)];
        for (const std::string& phrase : phrases) {
            SCOPED_TRACE(phrase + " in: " + book);
            const FormsQuery query = sampleIndex().query(phrase);
            ASSERT_EQ(hitsOf(query, book, true), hitsOf(query, book, false));
        }
    }
}

// The real text's word types, each its own lemma, and a few lemmas with
// several forms each.
const IndexText& corpusIndex(const std::vector<Book>& books) {
    static const IndexText index([&] {
        FormsIndex i;
        i.dictionaryVersion = "test";
        for (const Book& book : books) {
            const BookReading reading = readBook(book.text);
            for (const BookUnit& unit : reading.units)
                forEachVerseWord(unit, [&](std::string_view word, std::size_t) {
                    const std::string lower = cp852Lower(word);
                    i.forms[lower] = {{lower, LemmaSource::Dictionary, ""}};
                });
        }
        for (const char* form : {"jezus", "jezusa", "jezusowi", "jezusem"})
            i.forms[form] = {{"jezus", LemmaSource::Dictionary, ""}};
        for (const char* form : {"jest", "s\xA5", "by\x88", "by\x88o", "b\xA9\x64zie", "by\x86"})
            i.forms[form] = {{"by\x86", LemmaSource::Dictionary, ""}};
        return i;
    }());
    return index;
}

TEST(FormsMatch, TheSearchFindsWhatTheWalkFindsInTheRealText) {
    const std::vector<Book> books = corpusBooks();
    if (books.empty()) GTEST_SKIP() << corpusNotFound();
    const IndexText& index = corpusIndex(books);
    for (const char* phrase :
         {"Jezus", "by\x86", "i", "a", "Pan", "syn cz\x88owieczy", "rzek\x88 mu Jezus", "zaprawd\xA9 zaprawd\xA9"}) {
        SCOPED_TRACE(phrase);
        const FormsQuery query = index.query(phrase);
        std::size_t hits = 0;
        for (const Book& book : books) {
            SCOPED_TRACE(book.name);
            const Strings fast = hitsOf(query, book.text, true);
            EXPECT_EQ(fast, hitsOf(query, book.text, false));
            hits += fast.size();
        }
        EXPECT_GT(hits, 0u);
    }
}

// A word that is its own only form: the search's count is the number of
// times the word stands in the verses' text as the verse reader gives it,
// as a whole word, case aside, counted here apart from the words' walk.
TEST(FormsMatch, AWordOfItsOwnIsCountedWhereverItStandsInTheVerses) {
    const std::vector<Book> books = corpusBooks();
    if (books.empty()) GTEST_SKIP() << corpusNotFound();
    for (const char* word : {"jezus", "i", "b\xA2g", "\x98wiat\x88o\x98\x86", "amen", "syn"}) {
        SCOPED_TRACE(word);
        FormsIndex own;
        own.dictionaryVersion = "test";
        own.forms[word] = {{word, LemmaSource::Dictionary, ""}};
        const IndexText index(own);
        const FormsQuery query = index.query(word);
        std::size_t found = 0, standing = 0;
        for (const Book& book : books) {
            const BookReading reading = readBook(book.text);
            findFormsHits(query, book.text, reading, [&](std::size_t, std::span<const std::uint32_t>) { ++found; });
            for (const BookUnit& unit : reading.units) {
                if (unit.kind != BookUnit::Kind::Verse) continue;
                const std::string text = cp852Lower(unit.text.substr(unit.verse.size()));
                for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
                    const std::size_t end = at + std::string_view(word).size();
                    const bool startsWord = at == 0 || !isCp852Letter(static_cast<std::uint8_t>(text[at - 1]));
                    const bool endsWord = end == text.size() || !isCp852Letter(static_cast<std::uint8_t>(text[end]));
                    if (startsWord && endsWord) ++standing;
                }
            }
        }
        EXPECT_GT(standing, 0u);
        EXPECT_EQ(found, standing);
    }
}

}  // namespace
