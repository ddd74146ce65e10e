// The window changes size under the program: the whole screen is drawn
// again from what the program holds, and a window smaller than 80 x 25 says
// so on its first row while the program goes on.

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

// Every cell's text and colours and the cursor, to compare two screens.
struct Snapshot {
    std::string text;
    std::vector<int> attributes;
    int cursorRow = 0;
    int cursorColumn = 0;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot(const TerminalHarness& terminal) {
    Snapshot s;
    s.text = terminal.screenText();
    for (int row = 1; row <= TerminalHarness::rows; ++row)
        for (int column = 1; column <= TerminalHarness::columns; ++column)
            s.attributes.push_back(terminal.attribute(column, row));
    s.cursorRow = terminal.cursorRow();
    s.cursorColumn = terminal.cursorColumn();
    return s;
}

const std::string smallNotice = "Okno 50x15 jest za male: powieksz je do 80x25.";

TEST(Resize, SmallerAndBackGivesTheSameScreen) {
    SampleSession session(extendedEdition());
    TerminalHarness& terminal = session.terminal;
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    terminal.type("Jez");
    ASSERT_TRUE(terminal.waitForTextAt(1, 29, "Jez ")) << terminal.screenText();
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cursorColumn() == 32; }));
    const Snapshot before = snapshot(terminal);

    terminal.resize(50, 15);
    ASSERT_TRUE(terminal.waitForTextAt(1, 1, smallNotice)) << terminal.screenText();
    EXPECT_EQ(terminal.attribute(1, 1), 15 + 16 * 4) << "the notice in bright white on red";
    // The rows that fit are the program's, cut at the window's edge.
    EXPECT_EQ(terminal.cellsText(2, 1, 50), std::string(50, ' '));
    EXPECT_TRUE(terminal.waitForCursor(1, 32)) << terminal.cursorRow() << "," << terminal.cursorColumn();

    terminal.resize(80, 25);
    EXPECT_TRUE(terminal.waitUntil([&] { return snapshot(terminal) == before; })) << terminal.screenText();
    EXPECT_EQ(terminal.rowText(21).substr(0, 19), "Wersja rozszerzona.");

    // Typing goes on into the field.
    terminal.type("us\r");
    ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
    EXPECT_EQ(terminal.cellsText(1, 29, 34), "Jezus ");
    terminal.type("wynik\r");
    ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) << terminal.screenText();
    terminal.type("\r");
    EXPECT_EQ(terminal.waitExit(), 0);
}

// Keys typed in a small window are taken as always, and nothing beyond the
// window is drawn into its last row or column; back at full size the screen
// shows all, the rows that changed meanwhile below the window too.
TEST(Resize, TheProgramGoesOnInASmallWindow) {
    ScratchDir dir;
    prepareWorkDir(dir.path(), sampleDir());
    std::filesystem::remove(dir.path() / "Obj.txt");  // the summary then comes on row 16
    TerminalHarness terminal(shortEdition().program, dir.path());
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    terminal.resize(30, 15);
    ASSERT_TRUE(terminal.waitForTextAt(1, 1, "Okno 30x15 jest za male: powi")) << terminal.screenText();
    terminal.type("Jezus\r");
    ASSERT_TRUE(terminal.waitForTextAt(2, 1, "Podaj nazwe pliku wynikowego :")) << terminal.screenText();
    EXPECT_EQ(terminal.attribute(30, 2), 15) << "the name field (from column 32) is not drawn at column 30";
    terminal.type("wynik\r");
    ASSERT_TRUE(terminal.waitForTextAt(10, 1, "Ksiega : Judy")) << terminal.screenText();
    ASSERT_TRUE(terminal.waitForTextAt(15, 1, "Brak ksiegi : Obj")) << terminal.screenText();
    // The summary on row 16 is past the window: row 15 keeps its text.
    EXPECT_FALSE(terminal.waitForTextAt(15, 1, "Slowo", std::chrono::milliseconds(300))) << terminal.screenText();
    terminal.resize(80, 25);
    ASSERT_TRUE(terminal.waitForTextAt(16, 1, "Slowo to wystepuje w NT ")) << terminal.screenText();
    EXPECT_EQ(terminal.cellsText(1, 1, 34), std::string(phrasePrompt) + " Jezus ");
    EXPECT_EQ(terminal.rowText(15).substr(0, 18), "Brak ksiegi : Obj ");
    EXPECT_EQ(terminal.rowText(21).substr(0, 16), "Wersja skrocona.");
    EXPECT_TRUE(terminal.waitForCursor(17, 1)) << terminal.cursorRow() << "," << terminal.cursorColumn();
    terminal.type("\r");
    EXPECT_EQ(terminal.waitExit(), 0);
}

// Started in a small window, the program says so at once, and the full
// screen is there once the window is large enough.
TEST(Resize, StartedInASmallWindow) {
    ScratchDir dir;
    prepareWorkDir(dir.path(), sampleDir());
    ChildSetup setup;
    setup.startColumns = 70;
    setup.startRows = 20;
    TerminalHarness terminal(extendedEdition().program, dir.path(), setup);
    ASSERT_TRUE(terminal.waitForTextAt(1, 1, "Okno 70x20 jest za male: powieksz je do 80x25.")) << terminal.screenText();
    terminal.type("Jezus");
    terminal.resize(100, 30);
    ASSERT_TRUE(terminal.waitForTextAt(1, 1, std::string(phrasePrompt) + " Jezus ")) << terminal.screenText();
    EXPECT_TRUE(terminal.waitForTextAt(21, 1, "Wersja rozszerzona.")) << terminal.screenText();
    EXPECT_TRUE(terminal.waitForCursor(1, 34)) << terminal.cursorRow() << "," << terminal.cursorColumn();
    terminal.type("\rwynik\r");
    ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) << terminal.screenText();
    terminal.type("\r");
    EXPECT_EQ(terminal.waitExit(), 0);
}

}  // namespace
