// A result name that already exists: the question and its three answers.

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

std::string padded(std::string_view text) {
    std::string row(text);
    row.resize(TerminalHarness::columns, ' ');
    return row;
}

struct ResultFiles {
    std::string list;
    std::string context;
};

ResultFiles filesOf(const std::filesystem::path& dir, const std::string& name) {
    return {readBytes(dir / "slownik/dat" / (name + ".dat")), readBytes(dir / "slownik/wrs" / (name + ".wrs"))};
}

// A first search for "droga" into "wynik", then a second for "pokój" into
// the same name: t appends the second block to each file, z empties them
// first, n asks for another name (which is then created new).
TEST(ExistingResultFile, TheThreeAnswers) {
    const std::string secondPhrase = "pok\xc3\xb3j";  // typed in UTF-8

    // The blocks each search writes on its own, from runs into new names.
    ScratchDir freshDir;
    prepareWorkDir(freshDir.path(), sampleDir());
    ASSERT_EQ(runSearch(extendedEdition(), freshDir.path(), "droga", "first").status, 0);
    ASSERT_EQ(runSearch(extendedEdition(), freshDir.path(), secondPhrase, "second").status, 0);
    const ResultFiles first = filesOf(freshDir.path(), "first");
    const ResultFiles second = filesOf(freshDir.path(), "second");
    ASSERT_FALSE(first.list.empty());
    ASSERT_FALSE(second.context.empty());

    struct Case {
        const char* name;
        const char* answerKeys;  // keys at the question; not answers are ignored
        ResultFiles expectedWynik;
        bool asksAgain;
    };
    const Case cases[] = {
        {"t appends", "xt", {first.list + second.list, first.context + second.context}, false},
        {"T appends", "T", {first.list + second.list, first.context + second.context}, false},
        {"z empties first", "z", second, false},
        {"n asks for another name", "n", first, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        writeBytes(dir.path() / "slownik/dat/wynik.dat", first.list);
        writeBytes(dir.path() / "slownik/wrs/wynik.wrs", first.context);

        TerminalHarness terminal(extendedEdition().program, dir.path());
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        terminal.type(secondPhrase + "\r");
        ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
        terminal.type("WYNIK\r");  // names match whatever their case
        ASSERT_TRUE(terminal.waitForTextAt(5, 1, extendedQuestionHint)) << terminal.screenText();
        EXPECT_EQ(terminal.rowText(3), padded(existsLine));
        EXPECT_EQ(terminal.rowText(4), padded(extendedQuestion));
        terminal.type(c.answerKeys);
        if (c.asksAgain) {
            // The name field is drawn again, empty.
            ASSERT_TRUE(terminal.waitUntil([&] { return terminal.rowText(2) == padded(namePrompt); }))
                << terminal.screenText();
            EXPECT_EQ(terminal.attribute(32, 2), 112);
            terminal.type("inny\r");
        }
        ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) << terminal.screenText();
        terminal.type("\r");
        EXPECT_EQ(terminal.waitExit(), 0);

        ResultFiles wynik = filesOf(dir.path(), "wynik");
        EXPECT_EQ(wynik.list, c.expectedWynik.list);
        EXPECT_EQ(wynik.context, c.expectedWynik.context);
        if (c.asksAgain) {
            ResultFiles inny = filesOf(dir.path(), "inny");
            EXPECT_EQ(inny.list, second.list);
            EXPECT_EQ(inny.context, second.context);
        }
    }
}

// The short edition asks without the question mark and the hint line, and
// has no context file to touch.
TEST(ExistingResultFile, ShortEditionQuestion) {
    ScratchDir dir;
    prepareWorkDir(dir.path(), sampleDir());
    ASSERT_EQ(runSearch(shortEdition(), dir.path(), "droga", "wynik").status, 0);
    const std::string first = readBytes(dir.path() / "slownik/dat/wynik.dat");

    TerminalHarness terminal(shortEdition().program, dir.path());
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    terminal.type("droga\r");
    ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
    terminal.type("wynik\r");
    ASSERT_TRUE(terminal.waitForTextAt(4, 1, shortQuestion)) << terminal.screenText();
    EXPECT_EQ(terminal.rowText(3), padded(existsLine));
    EXPECT_EQ(terminal.rowText(4), padded(shortQuestion));
    EXPECT_EQ(terminal.rowText(5), padded(""));
    terminal.type("t");
    ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) << terminal.screenText();
    terminal.type("\r");
    EXPECT_EQ(terminal.waitExit(), 0);
    EXPECT_EQ(readBytes(dir.path() / "slownik/dat/wynik.dat"), first + first);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "slownik/wrs"));
}

}  // namespace
