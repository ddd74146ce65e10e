// Keys as a newcomer's terminal sends them: Alt with keys that are no
// Polish letter, and Polish letters typed under locales that are not
// UTF-8 or name no character set at all.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e_support.h"

namespace {

// Alt with any other key comes as ESC and the key; the field ignores it,
// as the PC's editor ignores the scan codes of Alt+digit and Alt+letter.
TEST(AltKeys, OtherAltKeysLeaveTheFieldAsItWas) {
    struct Case {
        const char* name;
        std::string keys;  // typed between "ab" and "c"
    };
    const Case cases[] = {
        {"Alt+1", "\x1b" "1"},
        {"Alt+B", "\x1b" "b"},
        {"Alt+Shift+B", "\x1b" "B"},
        {"Alt+0 and Alt+9", "\x1b" "0\x1b" "9"},
        {"Alt+punctuation", "\x1b-\x1b=\x1b/\x1b;\x1b,\x1b."},
        {"Alt+shifted digit", "\x1b!\x1b@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleSession session(shortEdition());
        TerminalHarness& terminal = session.terminal;
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        terminal.type("ab");
        ASSERT_TRUE(terminal.waitForTextAt(1, 29, "ab")) << terminal.screenText();
        terminal.type(c.keys);
        terminal.type("c");
        ASSERT_TRUE(terminal.waitForTextAt(1, 29, "abc ")) << terminal.screenText();
        EXPECT_TRUE(terminal.waitForCursor(1, 32)) << terminal.cursorRow() << "," << terminal.cursorColumn();
        EXPECT_EQ(terminal.rowText(2).find_first_not_of(' '), std::string::npos) << "the field did not end";
        terminal.type("\r");
        ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
        EXPECT_EQ(terminal.cellsText(2, 32, 39), "        ") << "nothing typed into the name field";
        terminal.type("wynik\r");
        ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) << terminal.screenText();
        terminal.type("\r");
        EXPECT_EQ(terminal.waitExit(), 0);
        std::string list = readBytes(session.dir.path() / "slownik/dat/wynik.dat");
        EXPECT_EQ(list.substr(0, list.find("\r\n")), "abc");
    }
}

const std::string miloscUtf8 = "mi\xc5\x82o\xc5\x9b\xc4\x87";

using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct LocaleCase {
    const char* name;
    Environment environment;
    std::string keys;             // "miłość" as this terminal sends it
    std::string terminalCharset;  // empty: UTF-8
};

void searchInLocale(const LocaleCase& c, const std::filesystem::path& books) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    prepareWorkDir(dir.path(), books);
    ChildSetup setup;
    setup.environment = c.environment;
    setup.terminalCharset = c.terminalCharset;
    TerminalHarness terminal(shortEdition().program, dir.path(), setup);
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    terminal.type(c.keys);
    // The field shows the letters in the terminal's own set.
    EXPECT_TRUE(terminal.waitForTextAt(1, 29, miloscUtf8 + " ")) << terminal.screenText();
    const SearchRun run = finishSearch(terminal, "wynik");
    EXPECT_EQ(run.count, 52);
    EXPECT_EQ(run.status, 0);
    std::string list = readBytes(dir.path() / "slownik/dat/wynik.dat");
    EXPECT_EQ(list.substr(0, list.find("\r\n")), "mi\x88o\x98\x86");
}

// Typed as UTF-8, "miłość" finds its 52 places in the real text whatever
// the locale says, as long as it names no other character set.
TEST(Locale, Utf8TypingWorksUnderLocalesThatNameNoCharacterSet) {
    if (!haveCorpus()) GTEST_SKIP() << corpusNotFound();
    const LocaleCase cases[] = {
        {"LC_ALL=C", {{"LC_ALL", "C"}}, miloscUtf8, ""},
        {"LC_ALL=POSIX", {{"LC_ALL", "POSIX"}}, miloscUtf8, ""},
        {"LANG unset", {{"LC_ALL", std::nullopt}, {"LANG", std::nullopt}, {"LC_CTYPE", std::nullopt}}, miloscUtf8, ""},
        {"a locale that is not installed",
         {{"LC_ALL", std::nullopt}, {"LANG", "xx_YY.UTF-8"}, {"LC_CTYPE", std::nullopt}}, miloscUtf8, ""},
    };
    for (const LocaleCase& c : cases) searchInLocale(c, corpusDir());
}

// Under an ISO-8859-2 locale the terminal sends and shows ISO-8859-2: the
// letters are text, never Alt keys, and the field shows them in that set.
TEST(Locale, SingleByteLocaleTypesAndShowsItsOwnLetters) {
    if (!haveCorpus()) GTEST_SKIP() << corpusNotFound();
    ScratchDir localeDir;
    auto locales = generatedLocale(localeDir, "pl_PL.ISO-8859-2", "pl_PL", "ISO-8859-2");
    if (!locales) GTEST_SKIP() << "cannot generate pl_PL.ISO-8859-2 (localedef or the locales package missing)";
    // glibc keeps the LOCPATH list it builds for newlocale() to the end; the
    // leak checker of the sanitizer build is told so.
    localeDir.writeFile("lsan.supp", "leak:__argz_add_sep\n");
    const LocaleCase latin2{"ISO-8859-2",
                            {{"LOCPATH", locales->string()},
                             {"LC_ALL", "pl_PL.ISO-8859-2"},
                             {"LSAN_OPTIONS", "suppressions=" + localeDir.at("lsan.supp")}},
                            "mi\xb3o\xb6\xe6",
                            "ISO-8859-2"};
    searchInLocale(latin2, corpusDir());
}

}  // namespace
