// Control codes typed into a field: each takes one cell and shows the PC's
// glyph for it, and the cursor stays where typing goes in.

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

TEST(ControlGlyphs, ControlCodeMidFieldKeepsTheCursorWhereTypingGoes) {
    SampleSession session(shortEdition());
    TerminalHarness& terminal = session.terminal;
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    terminal.type("ab\x1b[D\x07XY");
    ASSERT_TRUE(terminal.waitForTextAt(1, 29, "a\xe2\x80\xa2XYb ")) << terminal.screenText();
    EXPECT_TRUE(terminal.waitForCursor(1, 33)) << terminal.cursorRow() << "," << terminal.cursorColumn();
    terminal.type("Z");
    EXPECT_TRUE(terminal.waitForTextAt(1, 29, "a\xe2\x80\xa2XYZb ")) << terminal.screenText();
    EXPECT_EQ(finishSearch(terminal, "wynik").status, 0);
    std::string list = readBytes(session.dir.path() / "slownik/dat/wynik.dat");
    EXPECT_EQ(list.substr(0, list.find("\r\n")), "a\x07XYZb");
}

// Every control code a terminal can type into a field (the others are
// Enter, Backspace, Escape, Ctrl+\ and the nine Ctrl letters), each in one
// cell with its glyph.
TEST(ControlGlyphs, EveryTypableControlCodeShowsItsGlyphInOneCell) {
    struct Glyph {
        char code;
        const char* utf8;
    };
    const Glyph glyphs[] = {
        {2, "\u263b"},  {4, "\u2666"},  {6, "\u2660"},  {7, "\u2022"},  {9, "\u25cb"},  {11, "\u2642"},
        {16, "\u25ba"}, {17, "\u25c4"}, {18, "\u2195"}, {20, "\u00b6"}, {21, "\u00a7"}, {22, "\u25ac"},
        {23, "\u21a8"}, {25, "\u2193"}, {29, "\u2194"}, {30, "\u25b2"}, {31, "\u25bc"},
    };
    std::string keys;
    std::string shown;
    for (const Glyph& g : glyphs) {
        keys += g.code;
        shown += g.utf8;
    }
    SampleSession session(shortEdition());
    TerminalHarness& terminal = session.terminal;
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    terminal.type(keys);
    ASSERT_TRUE(terminal.waitForTextAt(1, 29, shown + "   ")) << terminal.screenText();
    for (std::size_t i = 0; i < std::size(glyphs); ++i) {
        SCOPED_TRACE(static_cast<int>(glyphs[i].code));
        int column = 29 + static_cast<int>(i);
        EXPECT_EQ(terminal.cellsText(1, column, column), glyphs[i].utf8);
        EXPECT_EQ(terminal.attribute(column, 1), 112);
    }
    EXPECT_TRUE(terminal.waitForCursor(1, 29 + static_cast<int>(std::size(glyphs))))
        << terminal.cursorRow() << "," << terminal.cursorColumn();
    EXPECT_EQ(terminal.rowText(2).find_first_not_of(' '), std::string::npos);
}

}  // namespace
