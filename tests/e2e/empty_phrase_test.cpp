// An empty phrase is refused: the phrase field is asked for again and
// nothing is written.

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

TEST(EmptyPhrase, EnterOnAnEmptyFieldAsksForThePhraseAgain) {
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        SampleSession session(edition);
        TerminalHarness& terminal = session.terminal;
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        terminal.type("\r\r");
        // The next key shows that both Enters were taken, and where.
        terminal.type("J");
        ASSERT_TRUE(terminal.waitForTextAt(1, 29, "J ")) << terminal.screenText();
        EXPECT_EQ(terminal.rowText(2).find_first_not_of(' '), std::string::npos) << terminal.screenText();
        EXPECT_TRUE(terminal.waitForCursor(1, 30)) << terminal.cursorRow() << "," << terminal.cursorColumn();
        terminal.type("ezus");
        const SearchRun run = finishSearch(terminal, "wynik");
        EXPECT_EQ(run.count, countInBooks(sampleDir(), "Jezus"));
        EXPECT_EQ(run.status, 0);
    }
}

// Three Enters on a pipe: each one an empty phrase, then the keys end.
TEST(EmptyPhrase, OnlyEnterOnAPipeWritesNothing) {
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        PipeRun run = runWithPipe(edition.program, dir.path(), "\r\r\r");
        EXPECT_EQ(run.status, 162);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "slownik" / "dat"));
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "slownik" / "wrs"));
    }
}

}  // namespace
