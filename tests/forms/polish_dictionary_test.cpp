// The real Polish dictionary as the build takes it out of its package:
// known forms give their lemmas (checked by hand), its .info reads right.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/dictionary.h"
#include "tests/forms/real_dictionary.h"
#include "tests/support/dictionary.h"

namespace {

struct Known {
    const char* form;
    std::vector<const char*> lemmas;  // all of its lemmas, in the dictionary's order
    const char* someTags;             // the tags of one analysis
};

const Known known[] = {
    {"wiar\xC4\x99", {"wiara"}, "subst:sg:acc:f"},
    {"rzek\xC5\x82", {"rzec"}, "verb:praet:sg:m1.m2.m3:ter:imperf:refl.nonrefl+verb:praet:sg:m1.m2.m3:ter:perf:refl.nonrefl"},
    {"poszed\xC5\x82", {"p\xC3\xB3j\xC5\x9B\xC4\x87"}, "verb:praet:sg:m1.m2.m3:ter:perf:nonrefl"},
    // "go" is also a noun (the game).
    {"go", {"go", "on"}, "ppron3:sg:acc:m1.m2.m3:ter:nakc:npraep+ppron3:sg:gen:m1.m2.m3:ter:nakc:npraep+ppron3:sg:gen:n1.n2:ter:nakc:npraep"},
    {"boga", {"b\xC3\xB3g"}, "subst:sg:acc:m1+subst:sg:gen:m1"},
    {"jest", {"by\xC4\x87"}, "verb:fin:sg:ter:imperf:nonrefl"},
    {"idzie", {"id", "i\xC5\x9B\xC4\x87"}, "verb:fin:sg:ter:imperf:nonrefl"},
    // A homograph: the noun, and rzec's imperative.
    {"rzecz", {"rzecz", "rzec"}, "subst:sg:acc:f+subst:sg:nom:f"},
    {"\xC5\x82" "ask\xC4\x85", {"\xC5\x82" "aska", "\xC5\x82" "aski"}, "subst:sg:inst:f"},
    {"swego", {"sw\xC3\xB3j"}, "adj:sg:acc:m1.m2:pos+adj:sg:gen:m1.m2.m3.n1.n2:pos"},
    {"uczniowie", {"ucze\xC5\x84"}, "subst:pl:nom:m1+subst:pl:voc:m1"},
    // Names, with their capital.
    {"Jezusa", {"Jezus"}, "subst:sg:acc:m1+subst:sg:gen:m1"},
    {"Mojżesza", {"Moj\xC5\xBC" "esz"}, "subst:sg:acc:m1+subst:sg:gen:m1"},
    {"\xC5\x81ukasz", {"\xC5\x81ukasz"}, "subst:sg:nom:m1"},
};

TEST(PolishDictionary, KnownFormsGiveTheirLemmas) {
    const Dictionary* d = realDictionary();
    if (!d) GTEST_SKIP() << dictionaryNotBuilt();
    for (const Known& k : known) {
        SCOPED_TRACE(k.form);
        const std::vector<Analysis> analyses = d->analyse(k.form);
        std::vector<std::string> lemmas;
        for (const Analysis& a : analyses)
            if (std::find(lemmas.begin(), lemmas.end(), a.lemma) == lemmas.end()) lemmas.push_back(a.lemma);
        EXPECT_EQ(lemmas, std::vector<std::string>(k.lemmas.begin(), k.lemmas.end()));
        EXPECT_TRUE(std::any_of(analyses.begin(), analyses.end(), [&](const Analysis& a) { return a.tags == k.someTags; }));
    }
}

TEST(PolishDictionary, CaseCountsAndOldFormsAreUnknown) {
    const Dictionary* d = realDictionary();
    if (!d) GTEST_SKIP() << dictionaryNotBuilt();
    // A name asked in lower case, a noun with a capital it does not take, the
    // 1881 spelling's joined forms, a form cut short.
    for (const char* form : {"jezusa", "Boga", "aby\xC5\x9B" "cie", "swoj\xC4\x99", "wszystkiem", "poszed", ""}) {
        SCOPED_TRACE(form);
        EXPECT_TRUE(d->analyse(form).empty());
    }
}

TEST(PolishDictionary, ItsInfoReadsRight) {
    const Dictionary* d = realDictionary();
    if (!d) GTEST_SKIP() << dictionaryNotBuilt();
    EXPECT_EQ(d->info().separator, ';');
    EXPECT_EQ(d->info().encoding, "UTF-8");
    EXPECT_EQ(d->info().encoder, "PREFIX");
    EXPECT_EQ(d->version(), "2.1 PoliMorf");
    EXPECT_EQ(d->info().version, d->version());
}

}  // namespace
