// The acceptance test of the forms search on the real text: 49 lemmas,
// each with the forms that stand for it in the text, checked by hand on
// the lines of the text that hold them. The forms search finds a place
// when its word is one of the forms the index gives the lemma: every word
// type with a reading of that lemma that no rule leaves out. Over the 49
// together it must find 99.5% of their places with 99% precision, and 97%
// of the places of each.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "forms/analyser.h"
#include "tests/forms/real_dictionary.h"
#include "tests/forms/real_text.h"
#include "tests/support/corpus.h"
#include "tests/support/dictionary.h"

namespace {

enum class Kind { Noun, Verb, Adjective, Pronoun, Name };

constexpr bool only = true, except = false;

// A form that stands for the lemma at some of its places and for another
// word at the others: the verses (the book file's name, chapter:verse,
// separated by "; ") where it is the lemma's (only), or where it is not
// (except). Within one verse all its places are alike.
struct Mixed {
    const char* form;
    bool only;
    const char* verses;
};

struct Lemma {
    const char* lemma;  // as typed, UTF-8
    Kind kind;
    // Its forms in the text, UTF-8, separated by spaces; a form marked *
    // also stands for another word in this text (a homograph), and has a
    // Mixed entry saying where.
    const char* forms;
    std::vector<Mixed> mixed = {};
};

// A form that the dictionary gives a lemma of its own is not counted as
// another's: któryż, kimże and tenże are not który, kto and ten. A verbal
// noun counts as its verb's form where it names the verb's action
// (mówienie, danie, przyjście), not where it names a thing of its own
// (widzenie, a vision). The comparative is the adjective's form (większy is
// wielki's).
const Lemma lemmas[] = {
    // wiaręm: wiarę and a joined -m ("wiaręm zachował").
    {"wiara", Kind::Noun,
     "wiary wiarę wiara wierze wiarą wiaręm"},
    {"łaska", Kind::Noun,
     "łaska łaski łaskę łasce łaską"},
    // boże is the vocative only at these verses (Boże mój!, Nie daj tego Boże!, o
    // Boże!), elsewhere the adjective (królestwo Boże, słowo Boże!). The
    // heathen bogowie are bóg's forms too.
    {"bóg", Kind::Noun,
     "bóg boga bogu boże* bogiem bogowie bogami bogów bógci bogi",
     {{"boże", only,
       "Mateusz 27:46; Marek 15:34; Lukasz 18:11; Lukasz 18:13; Lukasz 20:16; Jan 20:28; "
       "Rzymian 3:4; Rzymian 3:6; Rzymian 3:31; Rzymian 6:2; Rzymian 6:15; Rzymian 7:7; "
       "Rzymian 7:13; Rzymian 9:14; Rzymian 11:1; Rzymian 11:11; 1Kor 6:15; Galacjan 2:17; "
       "Galacjan 3:21; Galacjan 6:14; Hebr 1:8; Hebr 1:9; Hebr 10:7; Hebr 10:9; Obj 11:17; "
       "Obj 15:3; Obj 16:7"}}},
    {"duch", Kind::Noun,
     "ducha duch duchem duchu duchów duchowi duchy duchami duchci duchom duchowie"},
    {"syn", Kind::Noun,
     "syna syn synem synu synów synowie synowi synami syny synom synci synach"},
    {"ojciec", Kind::Noun,
     "ojca ojciec ojcu ojcze ojcowie ojcem ojców ojcami ojcom"},
    // ludzie is człowiek's plural, except "w ludzie Izraelskim", lud's locative.
    {"człowiek", Kind::Noun,
     "człowiek człowieka ludzi ludzie* ludziom człowiekowi ludźmi człowiecze człowieku "
     "człowiekiem ludzić ludziach ludzieć",
     {{"ludzie", except,
       "Lukasz 4:25; Lukasz 4:27"}}},
    {"serce", Kind::Noun,
     "serca serce sercu sercach serc sercem sercy"},
    // słowy: the old instrumental plural.
    {"słowo", Kind::Noun,
     "słowa słowo słów słowem słowie słowu słowy słowach słowami słowom"},
    {"grzech", Kind::Noun,
     "grzechy grzech grzechu grzechów grzechach grzechowi grzechem grzechami grzechom"},
    {"ewangelia", Kind::Noun,
     "ewangielii ewangieliję ewangielija ewangieliją ewangeliję ewangielię"},
    // dyjabli is the plural, never the dictionary's adjective diabli.
    {"diabeł", Kind::Noun,
     "dyjabeł dyjabły dyjabła dyjabłów dyjabli dyjabłom dyjabłu dyjabłem dyjablić"},
    {"bestia", Kind::Noun,
     "bestyi bestyja bestyją bestyję bestyjami bestyje"},
    {"królestwo", Kind::Noun,
     "królestwo królestwa królestwie królestwu królestwami"},
    // bądź ... bądź is the conjunction "either ... or" at these verses; bywszy is
    // the old past participle (Rz 6:17). by and the joined endings (abyś, żem)
    // are not być's.
    {"być", Kind::Verb,
     "jest był będzie są byli było być będą będąc była jesteście były będziecie będziesz będę "
     "bądźcie jesteśmy jestem bądź* będziemy jestci jesteś byłem bądźcież byliśmy bylibyśmy "
     "bądźmy będzieli byliście byłby byłbym byłci byłoby byłyby jestże bywszy byłali byłbyś "
     "byłeś byłli byłliby bądźże będziemyli będziemyż będzieć będącej będący będących będęli "
     "sąć",
     {{"bądź", except,
       "Rzymian 6:16; 1Kor 3:22; 1Kor 12:13; 2Kor 5:9; Kolosan 1:16; 1Piotra 2:13; "
       "1Piotra 2:14"}}},
    // szedłszy: the old past participle.
    {"iść", Kind::Verb,
     "szedł idzie szli idź iść idę idźcie szedłszy idąc idą szła idącego idźże idziesz "
     "idźcież szło szły idącym idźmy szedłem idące idący idących szliśmy szłaby"},
    // mów is the imperative only at these verses, elsewhere mowa's genitive
    // plural ("z mów twoich"); the imperative rule leaves it out, so these
    // places are missed.
    {"mówić", Kind::Verb,
     "mówiąc mówił mówi mówili mówię mówić mówią mówiącego mówiący mówisz mówimy mówicie "
     "mówcie mówiące mówiło mówiących mówiła mówienia mówione mówiono mówiłem mówiącej mówięć "
     "mówieniu mówiliśmy mówiłby mówiły mów*",
     {{"mów", only,
       "Dzieje 18:9; Dzieje 28:26; Rzymian 10:6; Tytusa 2:1; Tytusa 2:15"}}},
    // rzekę is the river's accusative except at these verses; rzecz is the
    // imperative only at these ("rzecz słowo"), missed: the rule leaves it out.
    {"rzec", Kind::Verb,
     "rzekł rzekli rzekła rzecze rzekłszy rzekę* rzeczono rzec rzeczemy rzekłem rzeczcie "
     "rzeczecie rzeczesz rzekłby rzeką rzeczone rzeklibyście rzekło rzeczże rzekły rzecz*",
     {{"rzekę", only,
       "Mateusz 13:30; Lukasz 12:19; Lukasz 15:18; Jan 12:27; 1Kor 11:22; 2Kor 9:4; "
       "Filemona 1:19; Hebr 7:9"},
      {"rzecz", only,
       "Mateusz 4:3; Mateusz 8:8; Mateusz 20:21; Lukasz 7:7"}}},
    {"wierzyć", Kind::Verb,
     "wierzy wierzyli wierzycie wierzcie wierzą wierzymy wierzysz wierząc wierzących "
     "wierzącym wierzę wierz wierzyć wierzącemu wierzący wierzcież wierzyszże wierzył "
     "wierzeniu wierzono wierzycież wierzylibyście wierzyliście wierzące"},
    // widzenie is the vision, a noun of its own, except "przez widzenie" (2Kor
    // 5:7) and "widzeniem i słyszeniem" (2Piotra 2:8); "według widzenia" (Jan
    // 7:24, by appearance) is taken as the noun.
    {"widzieć", Kind::Verb,
     "widząc widzieli widział widziałem widzieć widzicie widzi widzę widzisz widzenie* "
     "widziany widzą widzimy widzieliśmy widziani widzieliście widziało widzeniem widziana "
     "widziano widziawszy widziała widziałby widziałeś widziały widzicież widziąc",
     {{"widzenie", only,
       "2Kor 5:7"}}},
    // przyszły is the adjective "future" at these verses.
    {"przyjść", Kind::Verb,
     "przyszedł przyszli przyszedłszy przyjdzie przyjść przyszła przyjdę przyszło przyjście "
     "przyjdą przyszły* przyszedłem przyjdź przyjścia przyszliśmy przyjściem przyjściu "
     "przyszedłeś przyjdziesz przyjdziemy przyjdzieć przyszedłliby przyszłać",
     {{"przyszły", except,
       "1Tym 6:19; Hebr 2:5"}}},
    {"dać", Kind::Verb,
     "dał dano daj da dam dać dana dane dajcie dali dany daliście dała dałem dadzą dawszy "
     "dałeś dalibyście damy dasz dałby dacie dajcież dajmy daliśmy danego danej dani danie "
     "daniu daną dało"},
    {"wziąć", Kind::Verb,
     "wziąwszy wziął wzięli wziąć weźmie weźmij wzięty weźmijcie weźmiecie wezmą wezmę "
     "wziąłem wziąłbym wzięliśmy wzięta wzięła wzięły weźmijcież wzięciu wzięliście wzięte "
     "wzięło"},
    // wiedz is the imperative at both its places, missed: the rule leaves it
    // out as wiedza's genitive plural. wiedzą is always the verb here.
    {"wiedzieć", Kind::Verb,
     "wiecie wiedząc wiemy wiem wie wiedział wiedzieli wiesz wiedzieć wiedzcie wiedzą wiecież "
     "wiedziała wiedziałem wiedziałeś wiedzcież wiedziano wiedziałby wiedziałbym wiedziało "
     "wiedzże wieć wiedz"},
    // święto is the feast at all its places; święta is the adjective only at
    // these verses, elsewhere the feast's genitive; świętem is świętym
    // ("pocałowaniem świętem") except "przed świętem" (Jan 13:1).
    {"święty", Kind::Adjective,
     "świętego świętym świętych święty święte świętemu świętymi święci świętem* święta* "
     "świętemi najświętszej najświętszą świętej świętą",
     {{"święta", only,
       "Dzieje 7:33; 1Kor 7:34"},
      {"świętem", except,
       "Jan 13:1"}}},
    {"wieczny", Kind::Adjective,
     "wieczny wiecznego wieczne wiecznemu wieczną wieczna wiecznemi wiecznych wiecznej "
     "wiecznym"},
    {"niebieski", Kind::Adjective,
     "niebieskie niebieskiego niebieskich niebieski niebieskiem niebieskiemu niebiescy "
     "niebieskiej niebieskiemi"},
    // boże: see bóg.
    {"boży", Kind::Adjective,
     "boże* bożego bożej bożą boży bożym boża bożem bożymi bożych bożemu bożemi",
     {{"boże", except,
       "Mateusz 27:46; Marek 15:34; Lukasz 18:11; Lukasz 18:13; Lukasz 20:16; Jan 20:28; "
       "Rzymian 3:4; Rzymian 3:6; Rzymian 3:31; Rzymian 6:2; Rzymian 6:15; Rzymian 7:7; "
       "Rzymian 7:13; Rzymian 9:14; Rzymian 11:1; Rzymian 11:11; 1Kor 6:15; Galacjan 2:17; "
       "Galacjan 3:21; Galacjan 6:14; Hebr 1:8; Hebr 1:9; Hebr 10:7; Hebr 10:9; Obj 11:17; "
       "Obj 15:3; Obj 16:7"}}},
    {"pański", Kind::Adjective,
     "pański pańskie pańskiem pańskiego pańska pańską pańskiej pańskim pańscy pańskich "
     "pańskimi"},
    // większy and największy: its comparative and superlative.
    {"wielki", Kind::Adjective,
     "wielki wielkie wielkim wielką wielka wielkiego większy wielkiej większe wielcy "
     "większego większej największe największy wielkich wielkiem największego największym "
     "wielkiemu większą największa największą wielkaż wielkiemi wielkimi większymi"},
    {"sprawiedliwy", Kind::Adjective,
     "sprawiedliwy sprawiedliwego sprawiedliwych sprawiedliwe sprawiedliwymi sprawiedliwa "
     "sprawiedliwi sprawiedliwym sprawiedliwą sprawiedliwemu sprawiedliwyś"},
    // żywi is żywić ("Bóg żywi") at these verses; żyw and żywo ("wrzuceni są
    // żywo", alive) are the adjective's.
    {"żywy", Kind::Adjective,
     "żywego żywi* żywych żywą żywe żywym żyw żywej żywy żywa żywemu żywymi żywo",
     {{"żywi", except,
       "Mateusz 6:26; Lukasz 12:24; Efezjan 5:29"}}},
    {"swój", Kind::Pronoun,
     "swego swoje swoich swojej swoję swoim swój swojem swemu swoją swe swemi swoimi swych "
     "swą swej swem swym swojego swojemi swymi swoi swojemu"},
    {"twój", Kind::Pronoun,
     "twoje twego twój twojej twoja twoich twoję twojem twoim twoi twemu twojego twoją twemi "
     "twojemi twojemu"},
    {"nasz", Kind::Pronoun,
     "naszego nasze naszych nasz naszym naszemu nasza nasi naszej naszę naszemi naszymi "
     "naszem naszą"},
    {"wasz", Kind::Pronoun,
     "wasze waszych wasz waszego waszej wasza waszym waszę wasi waszemu waszemi waszą waszymi "
     "waszem"},
    // The joined forms (któreś mi dał, którzyście) are który's.
    {"który", Kind::Pronoun,
     "który którzy które którego która którą którym których której któremu którem któreś "
     "którzyście któregom którzyśmy któregoście któryś któreście któregośmy którejście którąm "
     "którąś którymi któremi którymeśmy którąście któregoś którychem którymem któremum "
     "któreśmy którycheście któryć któremeście któryby którymeście którejm którejś któremuś "
     "którycheśmy którymim któryćby którąśmy"},
    {"my", Kind::Pronoun,
     "nas nam my nami myśmy myć myśmyć nasże"},
    {"wy", Kind::Pronoun,
     "was wam wy wami wyście wamci"},
    // jam jest, jać, jamci: ja with a joined -m or a particle.
    {"ja", Kind::Pronoun,
     "ja mię mnie mi mną jam jać jamci mnieć mnieście"},
    // ktoś is kto with a joined -ś ("ktoś jest?") only at these verses,
    // elsewhere someone.
    {"kto", Kind::Pronoun,
     "kto komu kogo kim ktoś* ktoć komum kogoś komuście",
     {{"ktoś", only,
       "Marek 1:24; Lukasz 4:34; Jan 1:19; Jan 21:12; Dzieje 9:5; Dzieje 22:8; "
       "Dzieje 26:15; Rzymian 14:4; Jakuba 4:12"}}},
    {"jezus", Kind::Name,
     "jezus jezusa jezusie jezusem jezusowi"},
    // Chrystusowi is the dative only at these verses, elsewhere the adjective
    // "Christ's" ("jesteście Chrystusowi"); "pod zakonem Chrystusowi" (1Kor
    // 9:21) is taken as the dative. chrystusowie: the false Christs.
    {"chrystus", Kind::Name,
     "chrystusa chrystus chrystusie chrystusem chrystusowi* chrystusowie chrystusaście",
     {{"chrystusowi", only,
       "Rzymian 14:18; Rzymian 16:18; 1Kor 8:12; 1Kor 9:21; 2Kor 11:2; Efezjan 5:24; "
       "Efezjan 6:5; Kolosan 3:24; 1Tym 1:12; 1Tym 5:11"}}},
    // Jakób; the adjective jakóbowy is not his.
    {"jakub", Kind::Name,
     "jakóba jakób jakóbem jakóbowi jakóbam"},
    {"jerozolima", Kind::Name,
     "jeruzalemu jeruzalemie jeruzalem jeruzalemowi"},
    {"mojżesz", Kind::Name,
     "mojżesz mojżesza mojżeszowi mojżeszem"},
    {"piotr", Kind::Name,
     "piotr piotra piotrowi piotrem piotrze"},
    {"paweł", Kind::Name,
     "paweł pawła pawłowi pawłem pawle"},
    {"eliasz", Kind::Name,
     "elijasz elijasza elijaszem elijaszowi elijaszci elijasześ elijaszu"},
};

std::string cp852(std::string_view utf8) { return utf8ToCp852(utf8).value_or("?"); }

std::vector<std::string> split(std::string_view text, std::string_view by) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        const std::size_t at = text.find(by);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + by.size());
    }
    return parts;
}

// A lemma's hand-made list, code page 852: its forms, those marked as
// homographs, and for those the verses where they are (only) or are not
// (except) the lemma's.
struct TrueForms {
    std::set<std::string> forms, marked;
    std::map<std::string, std::pair<bool, std::set<std::string>>> mixed;

    bool holds(const TextWord& w) const {
        if (!forms.count(w.word)) return false;
        const auto at = mixed.find(w.word);
        if (at == mixed.end()) return true;
        return at->second.second.count(w.verse) == at->second.first;
    }
};

TrueForms trueForms(const Lemma& l) {
    TrueForms t;
    for (std::string form : split(l.forms, " ")) {
        const bool marked = !form.empty() && form.back() == '*';
        if (marked) form.pop_back();
        t.forms.insert(cp852(form));
        if (marked) t.marked.insert(cp852(form));
    }
    for (const Mixed& m : l.mixed) {
        auto& [isOnly, verses] = t.mixed[cp852(m.form)];
        isOnly = m.only;
        for (const std::string& v : split(m.verses, "; ")) verses.insert(v);
    }
    return t;
}

struct Count {
    std::uint64_t places = 0, found = 0, correct = 0;  // the true places, the places found, those both

    double recall() const { return places ? static_cast<double>(correct) / places : 1.0; }
    double precision() const { return found ? static_cast<double>(correct) / found : 1.0; }
};

class Acceptance : public ::testing::Test {
protected:
    void SetUp() override {
        if (realTextWords().empty()) GTEST_SKIP() << corpusNotFound();
        dictionary_ = realDictionary();
        if (!dictionary_) GTEST_SKIP() << dictionaryNotBuilt();
        const Analyser analyser(*dictionary_);
        for (const auto& [word, count] : realTextCounts()) {
            readings_[word] = analyser.analyse(word);
            dictionaryReadings_[word] = analyser.fromDictionary(word);
        }
    }

    // Whether the forms search for lemma (code page 852) takes word: a
    // reading of the lemma that no rule leaves out; with the dictionary's
    // readings alone, for scale, when bare.
    bool found(const std::string& word, const std::string& lemma, bool bare = false) const {
        for (const LemmaReading& r : (bare ? dictionaryReadings_ : readings_).at(word))
            if (r.lemma == lemma && r.leftOutBy.empty()) return true;
        return false;
    }

    // Whether the search marks word as a homograph: it has a reading, not
    // left out, of a lemma other than this one.
    bool markedHomograph(const std::string& word, const std::string& lemma) const {
        for (const LemmaReading& r : readings_.at(word))
            if (r.lemma != lemma && r.leftOutBy.empty()) return true;
        return false;
    }

    Count count(const Lemma& l, bool bare = false) const {
        const TrueForms t = trueForms(l);
        const std::string lemma = cp852Lower(cp852(l.lemma));
        Count c;
        for (const TextWord& w : realTextWords()) {
            const bool isTrue = t.holds(w), isFound = found(w.word, lemma, bare);
            c.places += isTrue;
            c.found += isFound;
            c.correct += isTrue && isFound;
        }
        return c;
    }

    const Dictionary* dictionary_ = nullptr;
    std::map<std::string, std::vector<LemmaReading>> readings_, dictionaryReadings_;
};

TEST_F(Acceptance, TheHandMadeListsHoldWordsOfTheTextAtTheirVerses) {
    std::set<std::string> verses;
    for (const TextWord& w : realTextWords()) verses.insert(w.verse + " " + w.word);
    std::set<std::string> seen;
    std::map<Kind, int> kinds;
    for (const Lemma& l : lemmas) {
        SCOPED_TRACE(l.lemma);
        EXPECT_TRUE(seen.insert(l.lemma).second) << "a lemma given twice";
        ++kinds[l.kind];
        const TrueForms t = trueForms(l);
        for (const std::string& form : t.forms) EXPECT_TRUE(realTextCounts().count(form)) << cp852ToUtf8(form);
        for (const std::string& form : t.marked)
            EXPECT_TRUE(t.mixed.count(form)) << cp852ToUtf8(form) << " says not where";
        for (const auto& [form, where] : t.mixed) {
            EXPECT_TRUE(t.marked.count(form)) << cp852ToUtf8(form) << " is not marked *";
            for (const std::string& verse : where.second)
                EXPECT_TRUE(verses.count(verse + " " + form)) << cp852ToUtf8(form) << " is not in " << verse;
        }
    }
    EXPECT_EQ(seen.size(), 49u);
    for (const Kind kind : {Kind::Noun, Kind::Verb, Kind::Adjective, Kind::Pronoun, Kind::Name})
        EXPECT_GE(kinds[kind], 5);
}

TEST_F(Acceptance, EveryHomographOfTheTextIsMarked) {
    for (const Lemma& l : lemmas)
        for (const std::string& form : trueForms(l).marked)
            EXPECT_TRUE(markedHomograph(form, cp852Lower(cp852(l.lemma)))) << l.lemma << ": " << cp852ToUtf8(form);
}

TEST_F(Acceptance, TheFormsSearchFindsThePlacesOfEachLemma) {
    Count all, bare;
    std::ostringstream table;
    for (const Lemma& l : lemmas) {
        const Count c = count(l), b = count(l, true);
        all.places += c.places;
        all.found += c.found;
        all.correct += c.correct;
        bare.found += b.found;
        bare.correct += b.correct;
        EXPECT_GE(c.recall(), 0.97) << l.lemma << ": " << c.correct << " of " << c.places << " places found";
        char row[160];
        std::snprintf(row, sizeof row,
                      "  %-12s %6llu places, %6llu found, %6llu right: %6.2f%% found, %6.2f%% precise\n", l.lemma, static_cast<unsigned long long>(c.places), static_cast<unsigned long long>(c.found),
                      static_cast<unsigned long long>(c.correct), 100 * c.recall(), 100 * c.precision());
        table << row;
    }
    EXPECT_GE(all.recall(), 0.995) << all.correct << " of " << all.places << " places found";
    EXPECT_GE(all.precision(), 0.99) << all.correct << " of " << all.found << " places found are right";
    bare.places = all.places;
    std::printf("the forms search on the 49 lemmas: %.2f%% of %llu places found, %.2f%% of the %llu found right"
                " (the dictionary alone: %.2f%% found)\n%s",
                100 * all.recall(), static_cast<unsigned long long>(all.places), 100 * all.precision(),
                static_cast<unsigned long long>(all.found), 100 * bare.recall(), table.str().c_str());
}

// The words of the reason for the forms search, as it counts them, beside
// what a search for the typed word alone finds (the word itself, any case).
TEST_F(Acceptance, TheSixWordsAsTheFormsSearchCountsThem) {
    std::printf("  word      every form  found by --forms  the word alone\n");
    for (const char* word : {"wiara", "łaska", "bóg", "iść", "swój", "być"}) {
        const Lemma* l = nullptr;
        for (const Lemma& candidate : lemmas)
            if (std::string_view(candidate.lemma) == word) l = &candidate;
        ASSERT_TRUE(l) << word;
        const Count c = count(*l);
        const auto alone = realTextCounts().find(cp852(word));
        const std::uint64_t itself = alone == realTextCounts().end() ? 0 : alone->second;
        EXPECT_GE(c.recall(), 0.97) << word;
        std::printf("  %-8s %10llu %17llu %15llu\n", word, static_cast<unsigned long long>(c.places),
                    static_cast<unsigned long long>(c.found), static_cast<unsigned long long>(itself));
    }
}

}  // namespace
