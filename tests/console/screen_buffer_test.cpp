/*
 * Checks the in-memory screen: a grid of 80 by 25 cells, each a byte and an attribute, with a
 * cursor counted from 1. Tests move the cursor, write bytes and read back the cells and the
 * cursor, since a write changes both. The attribute is state that later writes, clears and scrolls
 * pick up, so the order of setAttribute and the other calls matters. No terminal takes part.
 */
#include "console/screen_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_text.h"

namespace {

TEST(ScreenBufferTest, StartsBlankAtTheTopLeft) {
    ScreenBuffer screen;
    EXPECT_EQ(screen.cursorX(), 1);
    EXPECT_EQ(screen.cursorY(), 1);
    for (int y = 1; y <= ScreenBuffer::rows; ++y) {
        // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them. The Cell
        // stands in parentheses because the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        for (int x = 1; x <= ScreenBuffer::columns; ++x) ASSERT_EQ(screen.cell(x, y), (Cell{' ', 7}));
    }
}

// A cell keeps the attribute that was current when it was written: a and b stay at 112 after the
// change to 15, and the cell after c still has the initial 7.
TEST(ScreenBufferTest, WritesInTheCurrentAttribute) {
    ScreenBuffer screen;
    screen.gotoXY(10, 3);
    screen.setAttribute(112);
    screen.write("ab");
    screen.setAttribute(15);
    screen.write("c");
    EXPECT_EQ(screen.cell(10, 3), (Cell{'a', 112}));
    EXPECT_EQ(screen.cell(11, 3), (Cell{'b', 112}));
    EXPECT_EQ(screen.cell(12, 3), (Cell{'c', 15}));
    EXPECT_EQ(screen.cell(13, 3), (Cell{' ', 7}));
    EXPECT_EQ(screen.cursorX(), 13);
    EXPECT_EQ(screen.cursorY(), 3);
}

TEST(ScreenBufferTest, WrapsPastColumn80) {
    ScreenBuffer screen;
    screen.gotoXY(79, 3);
    // The a and b fill columns 79 and 80, and c goes to column 1 of row 4, leaving the cursor at
    // column 2.
    screen.write("abc");
    EXPECT_EQ(screen.cell(79, 3).ch, 'a');
    EXPECT_EQ(screen.cell(80, 3).ch, 'b');
    EXPECT_EQ(screen.cell(1, 4).ch, 'c');
    EXPECT_EQ(screen.cursorX(), 2);
    EXPECT_EQ(screen.cursorY(), 4);
}

// Rows 1 and 2 and the last row are marked; a scroll must move each up one.
class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.gotoXY(1, 1);
        screen.write("first");
        screen.gotoXY(1, 2);
        screen.write("second");
        screen.gotoXY(1, 25);
        screen.write("last");
        // Set after the marks are written, so that a row blanked by a scroll (0x1E) can be told
        // from one that was blank from the start (7).
        screen.setAttribute(0x1E);
    }
    // Leaves room for what the tests themselves write: just the first four bytes of row 24 are
    // compared, since one test puts an x in its column 80, and the new row is checked from column
    // 2, since the same test puts a y in column 1.
    void expectScrolledOnce() {
        EXPECT_EQ(trimmedRow(screen, 1), "second");
        EXPECT_EQ(trimmedRow(screen, 24).substr(0, 4), "last");
        for (int x = 2; x <= ScreenBuffer::columns; ++x) {
            ASSERT_EQ(screen.cell(x, 25), (Cell{' ', 0x1E})) << "the new row is blank in the current attribute";
        }
    }
    ScreenBuffer screen;
};

TEST_F(ScrollTest, WritingPastTheLastCellScrollsUp) {
    screen.gotoXY(80, 25);
    // The x takes the last cell and the y needs a new row, so x ends up on row 24 and y opens row
    // 25. The checks hold whether the scroll comes right after x or waits for y.
    screen.write("xy");
    expectScrolledOnce();
    EXPECT_EQ(screen.cell(80, 24), (Cell{'x', 0x1E}));
    EXPECT_EQ(screen.cell(1, 25), (Cell{'y', 0x1E}));
    EXPECT_EQ(screen.cursorX(), 2);
    EXPECT_EQ(screen.cursorY(), 25);
}

TEST_F(ScrollTest, LineFeedOnTheLastRowScrollsAndKeepsTheColumn) {
    screen.gotoXY(5, 25);
    screen.write("\n");
    expectScrolledOnce();
    // The shared check skips column 1, so it is looked at here, where nothing was written to the
    // new row.
    EXPECT_EQ(screen.cell(1, 25).ch, ' ');
    EXPECT_EQ(screen.cursorX(), 5);
    EXPECT_EQ(screen.cursorY(), 25);
}

TEST(ScreenBufferTest, ControlBytes) {
    struct Case {
        const char* name;
        std::string bytes;  // written from column 5 of row 5, over "......" there
        std::string row5;
        std::string row6;
        int cursorX, cursorY;
    };
    // In the LF case, ab fills columns 5 and 6 and leaves the cursor at 7; the line feed keeps
    // that column, so cd lands in columns 7 and 8 of row 6 and the cursor stops at 9.
    const Case cases[] = {
        {"CR returns to column 1 and overwrites", "ab\rc", "c...ab....", "", 2, 5},
        {"LF moves down and keeps the column", "ab\ncd", "....ab....", "      cd", 9, 6},
        {"CR LF starts the next line", "ab\r\ncd", "....ab....", "cd", 3, 6},
        {"BS moves left without erasing", "ab\b", "....ab....", "", 6, 5},
        {"BS then a byte overwrites", "ab\bc", "....ac....", "", 7, 5},
        {"BS at column 1 stays", "ab\r\b\bx", "x...ab....", "", 2, 5},
        {"BEL shows nothing and does not move", "a\x07" "b", "....ab....", "", 7, 5},
        {"other control bytes take a cell", "\t\x1b", "....\t\x1b....", "", 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer screen;
        screen.gotoXY(1, 5);
        // The dots cover columns 1 to 10, so a byte that erased or overwrote a cell it should
        // leave alone would show up as a gap.
        screen.write("..........");
        screen.gotoXY(5, 5);
        screen.write(c.bytes);
        EXPECT_EQ(trimmedRow(screen, 5), c.row5);
        EXPECT_EQ(trimmedRow(screen, 6), c.row6);
        EXPECT_EQ(screen.cursorX(), c.cursorX);
        EXPECT_EQ(screen.cursorY(), c.cursorY);
    }
}

// Typed text: the 32 control codes (and 127) each take one cell and move
// the cursor one cell on, like any other byte; past column 80 the text wraps.
TEST(ScreenBufferTest, WriteCellsGivesEveryByteACell) {
    std::string controls;
    for (int b = 0; b < 32; ++b) controls += static_cast<char>(b);
    controls += '\x7f';
    ScreenBuffer screen;
    screen.gotoXY(5, 5);
    screen.writeCells(controls);
    // The last index, 32, is the byte 127, expected in column 37.
    for (int b = 0; b < 33; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(screen.cell(5 + b, 5).ch, static_cast<std::uint8_t>(controls[b]));
    }
    EXPECT_EQ(screen.cursorX(), 5 + 33);
    EXPECT_EQ(screen.cursorY(), 5);

    screen.gotoXY(79, 7);
    // With write these three bytes would move the cursor; here each fills a cell, and the third
    // wraps to row 8.
    screen.writeCells("\r\n\b");
    EXPECT_EQ(screen.cell(79, 7).ch, '\r');
    EXPECT_EQ(screen.cell(80, 7).ch, '\n');
    EXPECT_EQ(screen.cell(1, 8).ch, '\b');
    EXPECT_EQ(screen.cursorX(), 2);
    EXPECT_EQ(screen.cursorY(), 8);
}

// One bad coordinate is enough to drop the whole move: (0, 1) leaves the cursor at 10,10, neither
// clamped to the edge nor moved in the row alone. The corners at the end show that the limits
// themselves are still accepted.
TEST(ScreenBufferTest, GotoOffTheScreenIsIgnored) {
    const std::pair<int, int> offScreen[] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1, -1}, {0, 0}, {81, 26}};
    for (auto [x, y] : offScreen) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        ScreenBuffer screen;
        screen.gotoXY(10, 10);
        screen.gotoXY(x, y);
        EXPECT_EQ(screen.cursorX(), 10);
        EXPECT_EQ(screen.cursorY(), 10);
    }
    ScreenBuffer screen;
    screen.gotoXY(80, 25);
    EXPECT_EQ(screen.cursorX(), 80);
    EXPECT_EQ(screen.cursorY(), 25);
    screen.gotoXY(1, 1);
    EXPECT_EQ(screen.cursorX(), 1);
    EXPECT_EQ(screen.cursorY(), 1);
}

TEST(ScreenBufferTest, ClearUsesTheCurrentAttribute) {
    ScreenBuffer screen;
    screen.gotoXY(30, 12);
    screen.write("text");
    screen.setAttribute(0x1E);
    // Besides blanking the text, clear must recolour cells that were already blank and send the
    // cursor home.
    screen.clear();
    EXPECT_EQ(screen.cursorX(), 1);
    EXPECT_EQ(screen.cursorY(), 1);
    for (int y = 1; y <= ScreenBuffer::rows; ++y) {
        for (int x = 1; x <= ScreenBuffer::columns; ++x) ASSERT_EQ(screen.cell(x, y), (Cell{' ', 0x1E}));
    }
}

TEST(ScreenBufferTest, RowTextHoldsAllEightyBytes) {
    ScreenBuffer screen;
    screen.gotoXY(3, 2);
    screen.write("\xBE" "le");
    // Two blanks, three written bytes and 75 blanks make 80: trailing blanks are kept, and the
    // byte 0xBE comes back unconverted.
    EXPECT_EQ(screen.rowText(2), "  \xBE" "le" + std::string(75, ' '));
}

}  // namespace
