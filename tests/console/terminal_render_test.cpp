#include "console/terminal_render.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/code_page.h"

namespace {

// The text of rendered output with every escape sequence taken out.
std::string withoutSequences(std::string_view out) {
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\x1b') {
            text += out[i];
            continue;
        }
        // ESC [ parameters final
        i += 2;
        while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
    }
    return text;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class TerminalRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first drawing covers every cell; later ones show the changes.
        renderScreen(view, screen, glyphs);
    }
    std::string render() { return renderScreen(view, screen, glyphs); }

    GlyphTable glyphs = makeGlyphTable("UTF-8");
    ScreenBuffer screen;
    TerminalView view;
};

TEST(TerminalRenderFirstTest, FirstDrawingCoversEveryCellWithAutowrapOff) {
    GlyphTable glyphs = makeGlyphTable("UTF-8");
    ScreenBuffer screen;
    screen.gotoXY(5, 7);
    TerminalView view;
    std::string out = renderScreen(view, screen, glyphs);
    EXPECT_EQ(out.rfind("\x1b[?7l", 0), 0u) << "autowrap goes off before anything is drawn";
    EXPECT_EQ(withoutSequences(out), std::string(ScreenBuffer::columns * ScreenBuffer::rows, ' '));
    EXPECT_EQ(occurrences(out, "\x1b[37;40m"), 1u) << "one attribute, one colour change";
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[7;5H") << "the cursor ends where the screen has it";
    EXPECT_EQ(renderScreen(view, screen, glyphs), "") << "a second drawing of the same screen sends nothing";
}

TEST_F(TerminalRenderTest, ChangedCellIsAllThatIsSent) {
    screen.gotoXY(10, 5);
    screen.write("x");
    EXPECT_EQ(render(), "\x1b[5;10Hx");
    EXPECT_EQ(render(), "");
}

TEST_F(TerminalRenderTest, ColourChangesOnlyWhereTheAttributeChanges) {
    screen.gotoXY(1, 3);
    screen.setAttribute(112);
    screen.write("abcde");
    screen.setAttribute(15);
    screen.write("fg");
    EXPECT_EQ(render(), "\x1b[3H\x1b[30;47mabcde\x1b[97;40mfg");
    // The same attribute as the last cell drawn: no colour change.
    screen.gotoXY(1, 4);
    screen.write("h");
    EXPECT_EQ(render(), "\x1b[4Hh");
}

TEST_F(TerminalRenderTest, CursorMovesOverUnchangedCellsAndToTheScreenCursor) {
    screen.gotoXY(10, 1);
    screen.write("a");
    screen.gotoXY(15, 1);
    screen.write("b");
    screen.gotoXY(30, 1);
    screen.write("c");
    screen.gotoXY(40, 12);
    // Four blanks are shorter than a move; the longer gaps are not.
    EXPECT_EQ(render(), "\x1b[1;10Ha    b\x1b[1;30Hc\x1b[12;40H");
    // Only the cursor moved.
    screen.gotoXY(1, 25);
    EXPECT_EQ(render(), "\x1b[25H");
}

TEST_F(TerminalRenderTest, GapInAnotherColourIsMovedOverNotSentAgain) {
    screen.gotoXY(10, 1);
    screen.setAttribute(15);
    screen.write("a");
    screen.setAttribute(112);
    screen.write("bbbb");
    screen.setAttribute(15);
    screen.write("c");
    render();
    screen.gotoXY(10, 1);
    screen.write("A");
    screen.gotoXY(15, 1);
    screen.write("C");
    // Sent again in the colour in force, the gap would lose its own.
    EXPECT_EQ(render(), "\x1b[1;10HA\x1b[1;15HC");
}

TEST_F(TerminalRenderTest, LastColumnNeverReliesOnWrapping) {
    screen.gotoXY(80, 1);
    screen.write("xy");  // the buffer wraps: y goes to row 2, column 1
    EXPECT_EQ(render(), "\x1b[1;80Hx\x1b[2Hy");
}

TEST_F(TerminalRenderTest, CellsAreDrawnAgainAfterAClear) {
    view.cleared();
    std::string out = render();
    EXPECT_EQ(withoutSequences(out), std::string(ScreenBuffer::columns * ScreenBuffer::rows, ' '));
    EXPECT_EQ(occurrences(out, "\x1b[?7l"), 0u) << "autowrap is already off";
}

TEST_F(TerminalRenderTest, ControlBytesShowAsGlyphsNeverRaw) {
    // Every byte a cell can hold (CR, LF, BS and BEL move the cursor instead).
    std::string all;
    for (int b = 0; b < 256; ++b)
        if (b != 7 && b != 8 && b != 10 && b != 13) all += static_cast<char>(b);
    screen.gotoXY(1, 2);
    screen.setAttribute(0x1F);  // so that no cell stays as it was
    screen.write(all);
    std::string out = render();
    std::string expected;
    for (char b : all) appendUtf8(expected, cp852Glyph(static_cast<std::uint8_t>(b)));
    std::string text = withoutSequences(out);
    EXPECT_EQ(text, expected);
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        ASSERT_FALSE(b < 0x20 || b == 0x7F) << "raw control byte " << int(b);
    }
    // Decoded, no character is a C1 control either.
    EXPECT_EQ(text.find("\xc2\x80"), std::string::npos);
    EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos);
}

TEST_F(TerminalRenderTest, PolishLettersReachTheTerminalInUtf8) {
    screen.gotoXY(1, 1);
    screen.write("\xa5\xbe\x9d");  // cp852 ą ż Ł, as the book texts hold them
    std::string text = withoutSequences(render());
    EXPECT_EQ(text, cp852ToUtf8("\xa5\xbe\x9d"));
    EXPECT_EQ(text.substr(0, 4), "ąż");
}

TEST(TerminalColourTest, PcColoursMapToAnsi) {
    struct Case {
        int attr;
        const char* sgr;
    };
    const Case cases[] = {
        {15, "\x1b[97;40m"},    // bright white on black
        {112, "\x1b[30;47m"},   // black on light grey
        {7, "\x1b[37;40m"},     // light grey on black
        {0x1E, "\x1b[93;44m"},  // yellow on blue
        {0x14, "\x1b[31;44m"},  // red on blue
        {0x43, "\x1b[36;41m"},  // cyan on red
        {0x26, "\x1b[33;42m"},  // brown on green
        {0x59, "\x1b[94;45m"},  // light blue on magenta
        {0x3D, "\x1b[95;46m"},  // light magenta on cyan
        {0xF0, "\x1b[30;47m"},  // the blink bit is not shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attr);
        EXPECT_EQ(sgrFor(static_cast<std::uint8_t>(c.attr)), c.sgr);
    }
}

TEST(GlyphTableTest, EveryEntryIsOnePrintableCharacter) {
    for (const char* codeset : {"UTF-8", "ISO-8859-2", "ANSI_X3.4-1968", "NO-SUCH-SET"}) {
        SCOPED_TRACE(codeset);
        GlyphTable glyphs = makeGlyphTable(codeset);
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(b);
            ASSERT_FALSE(glyphs[b].empty());
            for (char c : glyphs[b]) {
                auto u = static_cast<unsigned char>(c);
                ASSERT_FALSE(u < 0x20 || u == 0x7F);
            }
        }
        EXPECT_EQ(glyphs['A'], "A");
        EXPECT_EQ(glyphs[' '], " ");
    }
}

TEST(GlyphTableTest, OtherCharacterSetsGoThroughIconvWithAFallback) {
    struct Case {
        const char* codeset;
        std::uint8_t byte;
        std::string shown;
    };
    const Case cases[] = {
        {"UTF-8", 165, "ą"},
        {"utf8", 1, "\u263A"},
        {"ISO-8859-2", 165, "\xb1"},  // ą
        {"ISO-8859-2", 189, "\xaf"},  // Ż
        {"ISO-8859-2", 1, "?"},       // no smiling face in Latin-2
        {"ANSI_X3.4-1968", 165, "?"},
        {"NO-SUCH-SET", 165, "?"},
        {"NO-SUCH-SET", 'z', "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.codeset) + " " + std::to_string(c.byte));
        EXPECT_EQ(makeGlyphTable(c.codeset)[c.byte], c.shown);
    }
}

TEST(GlyphTableTest, RecognisesUtf8Spellings) {
    EXPECT_TRUE(isUtf8Codeset("UTF-8"));
    EXPECT_TRUE(isUtf8Codeset("utf8"));
    EXPECT_FALSE(isUtf8Codeset("ISO-8859-2"));
    EXPECT_FALSE(isUtf8Codeset("ANSI_X3.4-1968"));
}

// The screen for an output that is no terminal: rows as text in the
// terminal's set, blanks at the end of each row and the empty rows at the
// bottom left out, empty rows between kept; field cells are just text.
TEST(PlainScreenTest, RowsAsTextWithTheirEndsCut) {
    ScreenBuffer screen;
    screen.setAttribute(15);
    screen.clear();
    screen.gotoXY(1, 1);
    screen.write("Jakiego wyrazenia szukac : ");
    screen.setAttribute(112);
    screen.writeCells("mi\x88o\x98\x86\x07              ");
    screen.setAttribute(15);
    screen.gotoXY(1, 3);
    screen.write("  wci\xa9" "cie");
    screen.gotoXY(80, 4);
    screen.write("x");
    EXPECT_EQ(plainScreen(screen, makeGlyphTable("UTF-8")),
              "Jakiego wyrazenia szukac : miłość•\n\n  wcięcie\n" + std::string(79, ' ') + "x\n");
    EXPECT_EQ(plainScreen(screen, makeGlyphTable("ISO-8859-2")).substr(0, 35),
              "Jakiego wyrazenia szukac : mi\xb3o\xb6\xe6?\n");
    EXPECT_EQ(plainScreen(ScreenBuffer(), makeGlyphTable("UTF-8")), "");
}

// A window smaller than the screen gets only its own cells, no move past
// them, the cursor in its last cell when the screen's is outside, and the
// notice over the first row.
TEST(SmallWindowTest, OnlyTheCellsThatFitWithTheNoticeOnTop) {
    ScreenBuffer screen;
    screen.setAttribute(15);
    screen.clear();
    screen.gotoXY(28, 5);
    screen.write("abcd");
    screen.gotoXY(1, 16);
    screen.write("row 16");
    screen.gotoXY(40, 12);
    TerminalView view;
    view.visibleColumns = 30;
    view.visibleRows = 15;
    const GlyphTable glyphs = makeGlyphTable("UTF-8");
    const ScreenBuffer shown = screenForWindow(screen, 30, 15);
    std::string out = renderScreen(view, shown, glyphs);
    EXPECT_NE(out.find("Okno 30x15 jest za male: powie\x1b[2H"), std::string::npos) << "cut to the window";
    EXPECT_NE(out.find("  abc\x1b[6H"), std::string::npos) << out;
    EXPECT_EQ(out.find("abcd"), std::string::npos) << "the 31st column is not drawn";
    EXPECT_EQ(out.find("row 16"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[16"), std::string::npos) << "no move below the window";
    EXPECT_EQ(out.substr(out.size() - 8), "\x1b[12;30H") << "the cursor waits in the last column";
    // The screen itself keeps its first row and cursor.
    EXPECT_EQ(screen.cell(1, 1).ch, ' ');
    EXPECT_EQ(shown.cursorX(), 40);
    EXPECT_EQ(shown.cell(1, 1).attr, smallWindowNoticeAttr);
    EXPECT_EQ(shown.attribute(), 15);
    // A window of the screen's size or larger shows the screen as it is.
    const ScreenBuffer full = screenForWindow(screen, 100, 40);
    EXPECT_EQ(full.rowText(1), screen.rowText(1));
}

}  // namespace
