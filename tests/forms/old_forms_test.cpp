// The table of old forms as the build writes it into the library: rows
// that the index can hold, each a word of the text, none that the
// dictionary or the rules would give anyway.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/code_page.h"
#include "forms/analyser.h"
#include "forms/old_forms.h"
#include "tests/forms/real_dictionary.h"
#include "tests/forms/real_text.h"
#include "tests/support/corpus.h"
#include "tests/support/dictionary.h"

namespace {

// Text that the code page cannot hold becomes an empty string here. The first test below checks
// that no row's form or lemma does so, or such rows would all gather under the empty form.
std::string cp852(std::string_view utf8) { return utf8ToCp852(utf8).value_or(""); }

// The table's rows, each form with its lemmas in the table's order, code page 852.
std::map<std::string, std::vector<std::string>> tableForms() {
    std::map<std::string, std::vector<std::string>> forms;
    // Rows with the same form are gathered wherever they stand in the table, and their lemmas keep
    // the order of the rows.
    for (const OldFormRow& row : oldFormRows) forms[cp852(row.form)].push_back(cp852(row.lemma));
    return forms;
}

// Being a set, it drops the order and the repeats, so two readings that differ only in their tags
// count as one lemma.
std::set<std::string> lemmasOf(const std::vector<LemmaReading>& readings) {
    std::set<std::string> lemmas;
    for (const LemmaReading& r : readings) lemmas.insert(r.lemma);
    return lemmas;
}

TEST(OldForms, EveryRowIsTwoWordsInSmallLettersOfTheCodePage) {
    ASSERT_FALSE(oldFormRows.empty());
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const OldFormRow& row : oldFormRows) {
        SCOPED_TRACE(std::string(row.form) + " " + std::string(row.lemma));
        // It is the pair that must be new: a form may come again with another lemma, as "coś" does
        // with "co" and "coś".
        EXPECT_TRUE(seen.emplace(row.form, row.lemma).second) << "a row given twice";
        for (const std::string_view word : {row.form, row.lemma}) {
            const std::optional<std::string> bytes = utf8ToCp852(word);
            // An assertion and not an expectation, because the checks below read the converted
            // bytes.
            ASSERT_TRUE(bytes && !bytes->empty());
            EXPECT_EQ(cp852Lower(*bytes), *bytes);
            // The cast matters where char is signed: the Polish letters lie above 127 in the code
            // page and would otherwise be negative.
            EXPECT_TRUE(std::all_of(bytes->begin(), bytes->end(),
                                    [](char c) { return isCp852Letter(static_cast<std::uint8_t>(c)); }));
        }
    }
}

TEST(OldForms, AFormGetsItsLemmasInTheTablesOrder) {
    // The look-up takes code page 852 bytes, so words with Polish letters are converted first.
    // "wiara" is plain ASCII and the same in both.
    EXPECT_EQ(oldFormLemmas(cp852("coś")), (std::vector<std::string>{"co", cp852("coś")}));
    EXPECT_EQ(oldFormLemmas(cp852("jakóba")), (std::vector<std::string>{"jakub"}));
    EXPECT_TRUE(oldFormLemmas("wiara").empty());
    EXPECT_TRUE(oldFormLemmas("").empty());
    // Every row is found through the look-up.
    for (const auto& [form, lemmas] : tableForms()) EXPECT_EQ(oldFormLemmas(form), lemmas) << cp852ToUtf8(form);
}

TEST(OldForms, EveryFormIsAWordOfTheText) {
    // Without the text every form would count as missing, so the test is skipped and not failed.
    if (realTextCounts().empty()) GTEST_SKIP() << corpusNotFound();
    for (const auto& [form, lemmas] : tableForms())
        EXPECT_TRUE(realTextCounts().count(form)) << cp852ToUtf8(form) << " is no word of the text";
}

TEST(OldForms, NoRowGivesWhatTheDictionaryOrTheRulesGiveAnyway) {
    const Dictionary* d = realDictionary();
    if (!d) GTEST_SKIP() << dictionaryNotBuilt();
    const Analyser analyser(*d);
    for (const auto& [form, lemmas] : tableForms()) {
        SCOPED_TRACE(cp852ToUtf8(form));
        const std::set<std::string> wanted(lemmas.begin(), lemmas.end());
        const std::vector<LemmaReading> dictionary = analyser.fromDictionary(form);
        if (!dictionary.empty()) {
            // The whole sets must differ. For "coś" the row earns its place even if the dictionary
            // gives one of its two lemmas, and fails only if the dictionary gives exactly both.
            EXPECT_NE(lemmasOf(dictionary), wanted) << "the dictionary gives these lemmas";
            // The rules are asked only about forms that the dictionary does not know.
            continue;
        }
        EXPECT_NE(lemmasOf(analyser.fromRules(form).readings), wanted) << "the rules give these lemmas";
    }
}

}  // namespace
