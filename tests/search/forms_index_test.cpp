// The forms index's text both ways, the words of a verse as the forms
// search takes them, and the code page's letters and small letters.

#include "search/forms_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/code_page.h"
#include "search/verse_words.h"

namespace {

// Four forms, one for each shape a line can take: a single reading, two readings with one left out
// by a rule, a reading whose source is a rule, and no reading at all. They are set out of byte
// order here, while the written text must hold them in order.
FormsIndex sample() {
    FormsIndex index;
    index.dictionaryVersion = "2.1 PoliMorf";
    // The second time is negative, so a stamp's time has to survive both ways with its sign.
    index.books = {{"Mateusz.txt", 250123, 1700000000}, {"Obj.txt", 99, -5}};
    index.forms["wiar\xA9"] = {{"wiara", LemmaSource::Dictionary, ""}};
    index.forms["rzecz"] = {{"rzecz", LemmaSource::Dictionary, ""}, {"rzec", LemmaSource::Dictionary, "imperative"}};
    // The c is written as \x63 because a hex escape takes every hex digit after it: \x98c would be
    // one escape, too large for a char.
    index.forms["aby\x98\x63ie"] = {{"aby", LemmaSource::Rule, ""}};
    index.forms["zzz"] = {};
    return index;
}

TEST(FormsIndex, ItsTextReadsBackAsWritten) {
    const std::string text = formsIndexText(sample());
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "ntsearch forms index 1\tdictionary 2.1 PoliMorf\tMateusz.txt 250123 1700000000\tObj.txt 99 -5");
    // A reading with no rule against it ends at its source, without an empty field after it;
    // "imperative" follows only the reading it leaves out.
    EXPECT_NE(text.find("\r\nrzecz\trzecz dictionary\trzec dictionary imperative\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nzzz\r\n"), std::string::npos);
    std::string error;
    const std::optional<FormsIndex> read = parseFormsIndex(text, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->dictionaryVersion, "2.1 PoliMorf");
    EXPECT_EQ(read->books, sample().books);
    // Writing the parsed index again also checks its forms and readings, which are not compared
    // one by one above.
    EXPECT_EQ(formsIndexText(*read), text);

    // Read in place, the same lines: each form found by halving, with its readings.
    const std::optional<FormsIndexView> view = viewFormsIndex(text, error);
    // The view points into text, so text has to outlive it.
    ASSERT_TRUE(view) << error;
    EXPECT_EQ(view->books, sample().books);
    ASSERT_EQ(view->lines.size(), 4u);
    for (const auto& [form, readings] : sample().forms) {
        SCOPED_TRACE(form);
        const FormsIndexView::Line* line = view->find(form);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->form(), form);
        const std::span<const ReadingView> found = view->readingsOf(*line);
        ASSERT_EQ(found.size(), readings.size());
        for (std::size_t r = 0; r < found.size(); ++r) {
            EXPECT_EQ(found[r].lemma(), readings[r].lemma);
            EXPECT_EQ(found[r].source(), readings[r].source);
            EXPECT_EQ(found[r].leftOutBy(), readings[r].leftOutBy);
        }
    }
    // One word sorts before the first form and one after the last. The others are beginnings of
    // forms, and "rzec" is also a lemma: only a whole form is found.
    for (const char* absent : {"", "a", "rzec", "zzzz", "wiar"}) EXPECT_EQ(view->find(absent), nullptr) << absent;
}

TEST(FormsIndex, ADamagedIndexIsRefusedWithItsLine) {
    const std::string good = formsIndexText(sample());
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "line 0: the file is empty"},
        {"cut short", good.substr(0, good.size() - 1), "cut short"},
        {"another file", "Jezus\r\n", "line 1: not a forms index"},
        {"a bad stamp", "ntsearch forms index 1\tdictionary x\tMateusz.txt 12x 5\r\n", "line 1: a book's size"},
        {"a bad source", good + "zzzz\tabc somewhere\r\n", "a lemma without its source"},
        {"a reading with a field too many", good + "zzzz\tabc rule why more\r\n", "a lemma without its source"},
        {"a form twice", good + "zzz\r\n", "a form given twice"},
        {"a form out of its order", good + "abc\r\n", "line 6: a form out of its order"},
        {"a line end without its CR", good + "zzzz\n", "line 6: a line end without its CR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parseFormsIndex(c.text, error));
        // The expected text need only be part of the message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(VerseWords, WordsAreRunsOfLettersAfterTheNumberAndBeforeAFootnote) {
    BookUnit unit;
    unit.kind = BookUnit::Kind::Verse;
    unit.verse = "12";
    // The comma and the hyphen end words, and the footnote runs from @ to its line's end, so "3 x"
    // gives nothing and the words resume with A on the next line.
    unit.text = "12 Abr\xA5ham, sp\x88odzi\x88-Izaaka@przypis 3 x\r\nA \xA4Z\x9D\x88\r\n";
    std::vector<std::string> words;
    std::vector<std::size_t> offsets;
    forEachVerseWord(unit, [&](std::string_view word, std::size_t at) {
        words.emplace_back(word);
        offsets.push_back(at);
    });
    EXPECT_EQ(words, (std::vector<std::string>{"Abr\xA5ham", "sp\x88odzi\x88", "Izaaka", "A", "\xA4Z\x9D\x88"}));
    // Offsets count from the start of the unit's text, number included: "12 " takes bytes 0 to 2,
    // so the first word is at 3.
    EXPECT_EQ(offsets.front(), 3u);
    // The text stays the same; the kind alone keeps a heading from giving words.
    unit.kind = BookUnit::Kind::Heading;
    words.clear();
    forEachVerseWord(unit, [&](std::string_view word, std::size_t) { words.emplace_back(word); });
    EXPECT_TRUE(words.empty());
}

TEST(CodePageCase, LettersAndTheirSmallForms) {
    // Ą ą Ć ć Ę ę Ł ł Ń ń Ó ó Ś ś Ź ź Ż ż, then Ä, Č, Ĺ (an odd capital) and ß.
    const std::string capitals = "\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD\x8E\xAC\x91";
    const std::string smalls = "\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE\x84\x9F\x92";
    // The two strings pair up by position, each capital with its small letter.
    EXPECT_EQ(cp852Lower(capitals), smalls);
    EXPECT_EQ(cp852Lower(smalls), smalls);
    EXPECT_EQ(cp852Lower("JEZUS, Syn"), "jezus, syn");
    // The cast gives bytes above \x7F their values from 128 up, where a signed char would be
    // negative.
    for (char c : capitals + smalls + "azAZ\xE1") EXPECT_TRUE(isCp852Letter(static_cast<std::uint8_t>(c))) << int(c);
    // \x9E lies between the letters \x9D and \x9F, so one range check over the high bytes would
    // not do.
    for (char c : std::string("09 ,.-@\xB3\xC4\x9E\xF6\xFF")) EXPECT_FALSE(isCp852Letter(static_cast<std::uint8_t>(c))) << int(c);
}

}  // namespace
