/*
 * Checks the line editor by playing key scripts into a scripted console and comparing what
 * editField returns with what it leaves on the screen. One test walks a table of scripts over a
 * painted background, so that a write outside the field shows up. After each call it compares the
 * returned text, the field's cells and the cursor; after a script's last call, the unread keys and
 * the rest of the screen. Another test follows the Alt letters in two steps, from terminal bytes
 * to scan codes and from scan codes to letters.
 */
#include "editor/line_editor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/keys.h"
#include "tests/support/scripted_console.h"

namespace {

// Key scripts: typed text as it is, extended keys as 0 and their scan code.
std::string ext(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
// Takes ints so that codes above 127 need no cast in the tables, and appends them one by one so
// that a 0 stays in the string, where a plain literal would end at it.
std::string bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}
const std::string enter = "\r";
const std::string escape = "\x1b";
const std::string backspace = "\b";
const std::string home = ext(Scan::Home);
const std::string end = ext(Scan::End);
const std::string left = ext(Scan::Left);
const std::string right = ext(Scan::Right);
const std::string del = ext(Scan::Delete);

constexpr int fieldX = 30;
// The step of 2 leaves a painted row between two fields, here between rows 12 and 14, so that a
// write one row off is noticed.
constexpr int firstFieldY = 12;  // call i edits the field on row firstFieldY + 2 * i

// One editField call and what it must leave behind.
struct Call {
    std::uint8_t maxLen;
    std::string initial;
    // Kept apart from shows because the two differ after Escape: the call returns ten exclamation
    // marks while the typed text stays on the screen.
    std::string returned;
    std::string shows;  // the field's cells, padded with blanks to maxLen
    // May equal maxLen: a full field of 20 from column 30 leaves the cursor in column 50, one past
    // its last cell.
    int cursorOffset;   // cursor column on return, from the field's first cell
};

struct EditCase {
    const char* name;
    // With several calls, the Enter that ends one call separates its keys from those of the next.
    std::string script;  // every key is typed before the first call
    std::vector<Call> calls;
};

// Same letter order as capitals, which the expected text relies on: the fourth code, 12 (Ctrl+L),
// must give the fourth capital, 157.
const std::string ctrlCapitals = bytes({1, 3, 5, 12, 14, 15, 19, 26, 24});
const std::string capitals = bytes({164, 143, 168, 157, 227, 224, 151, 141, 189});
// Each key is two bytes, so these 18 bytes must come out as the nine letters of small, in the same
// order.
const std::string altSmall = ext(Scan::AltA) + ext(Scan::AltC) + ext(Scan::AltE) + ext(Scan::AltL) +
                             ext(Scan::AltN) + ext(Scan::AltO) + ext(Scan::AltS) + ext(Scan::AltZ) +
                             ext(Scan::AltX);
const std::string small = bytes({165, 134, 169, 136, 228, 162, 152, 171, 190});
// An editor that dropped the 0 but not the code after it would type some of these as text: 68, for
// one, is the letter D.
const std::string ignoredKeys = ext(Scan::Up) + ext(Scan::Down) + ext(Scan::F1) + ext(68) +
                                ext(Scan::Insert) + ext(Scan::PageUp) + ext(Scan::F12) +
                                ext(Scan::AltQ) + ext(Scan::AltD);

// Stands after the strings it is built from, since these are initialized at run time in the order
// they are written. An example of how to read a row: in the full field of 8, Home goes to offset
// 0, x is refused, Right goes to 1 and y is refused, so the text is unchanged and the cursor
// offset is 1.
const EditCase editCases[] = {
    {"typing ends on Enter", "abc" + enter, {{20, "", "abc", "abc", 3}}},
    {"Enter at once gives the empty text", enter, {{20, "", "", "", 0}}},
    {"25 letters into a field of 20 keep the first 20",
     "abcdefghijklmnopqrstuvwxy" + enter,
     {{20, "", "abcdefghijklmnopqrst", "abcdefghijklmnopqrst", 20}}},
    {"a full field takes nothing in front or in the middle either",
     "abcdefgh" + home + "x" + right + "y" + enter,
     {{8, "", "abcdefgh", "abcdefgh", 1}}},
    {"Alt+A then Ctrl+L gives small a ogonek and capital L stroke",
     ext(Scan::AltA) + "\x0c" + enter,
     {{20, "", bytes({165, 157}), bytes({165, 157}), 2}}},
    {"the nine capitals on Ctrl", ctrlCapitals + enter, {{20, "", capitals, capitals, 9}}},
    {"the nine small letters on Alt", altSmall + enter, {{20, "", small, small, 9}}},
    {"a code page 852 byte typed directly goes in as it is",
     bytes({190}) + "le" + enter,
     {{20, "", bytes({190}) + "le", bytes({190}) + "le", 3}}},
    {"Escape after abc returns the marks and leaves abc on the screen",
     "abc" + escape,
     {{20, "", "!!!!!!!!!!", "abc", 3}}},
    {"Escape on an untouched initial text", escape, {{20, "ma", "!!!!!!!!!!", "ma", 0}}},
    {"Home then a letter puts it in front with the cursor after it",
     "abc" + home + "x" + enter,
     {{20, "", "xabc", "xabc", 1}}},
    {"a letter in the middle goes before the cursor",
     "abde" + left + left + "c" + enter,
     {{20, "", "abcde", "abcde", 3}}},
    {"two letters typed in the middle go in in order, the cursor after the second",
     "abef" + left + left + "cd" + enter,
     {{20, "", "abcdef", "abcdef", 4}}},
    {"two letters typed after Home go in front in order",
     "cd" + home + "ab" + enter,
     {{20, "", "abcd", "abcd", 2}}},
    {"Delete at the last character removes it and wipes its cell",
     "abc" + left + del + enter,
     {{20, "", "ab", "ab", 2}}},
    {"Delete at the end of the text does nothing", "abc" + del + enter, {{20, "", "abc", "abc", 3}}},
    {"Delete in the middle closes the gap",
     "abcd" + home + right + del + del + enter,
     {{20, "", "ad", "ad", 1}}},
    {"Backspace removes the character before the cursor and wipes the freed cell",
     "abcd" + left + backspace + enter,
     {{20, "", "abd", "abd", 2}}},
    {"Backspace at the start of the field does nothing",
     "abc" + home + backspace + enter,
     {{20, "", "abc", "abc", 0}}},
    {"Backspace at the end, then typing on",
     "abc" + backspace + backspace + "x" + enter,
     {{20, "", "ax", "ax", 2}}},
    {"Right at the end and Left at the start stay put",
     "ab" + right + "c" + home + left + "x" + enter,
     {{20, "", "xabc", "xabc", 1}}},
    {"Right moves over an initial text", right + right + "x" + enter, {{20, "abc", "abxc", "abxc", 3}}},
    {"End goes after the text", end + "d" + enter, {{20, "abc", "abcd", "abcd", 4}}},
    {"other extended keys are ignored, their scan codes not typed",
     "ab" + ignoredKeys + "c" + left + ignoredKeys + "x" + enter,
     {{20, "", "abxc", "abxc", 3}}},
    {"Tab is inserted and written as it is", "a\tb" + enter, {{20, "", "a\tb", "a\tb", 3}}},
    {"Ctrl+G is inserted and takes a cell like any character",
     "a\x07" "b" + enter,
     {{20, "", "a\x07" "b", "a\x07" "b", 3}}},
    {"a control code inserted mid-text keeps the cursor where typing goes",
     "ab" + left + "\x07XY" + enter,
     {{20, "", "a\x07XYb", "a\x07XYb", 4}}},
    {"BEL and Tab rewritten from the field start keep their cells",
     "\x07\t" + home + "z" + enter,
     {{20, "", "z\x07\t", "z\x07\t", 1}}},
    {"control codes that equal Alt scan codes stay as they are",
     bytes({2, 18, 30, 127, 255}) + enter,
     {{20, "", bytes({2, 18, 30, 127, 255}), bytes({2, 18, 30, 127, 255}), 5}}},
    {"an initial text longer than the field is cut before it is shown",
     enter,
     {{8, "Apokalipsa", "Apokalip", "Apokalip", 0}}},
    {"the cursor starts on the first cell of an initial text",
     "x" + enter,
     {{8, "ma", "xma", "xma", 1}}},
    {"a second call takes the keys typed before it and starts afresh",
     "abc" + left + enter + "xy" + enter,
     {{20, "", "abc", "abc", 2}, {8, "", "xy", "xy", 2}}},
};

// Fills the screen, all but its last cell (writing there would scroll), with
// letters in an attribute that no field uses.
void paintBackground(ScriptedConsole& console) {
    console.setAttribute(0x1E);
    for (int y = 1; y <= ScreenBuffer::rows; ++y) {
        std::string row;
        int width = y < ScreenBuffer::rows ? ScreenBuffer::columns : ScreenBuffer::columns - 1;
        // Neighbouring cells get different letters, so text shifted by one column or row cannot
        // pass for the background: cell 1,1 holds C, while 2,1 and 1,2 hold D.
        for (int x = 1; x <= width; ++x) row += static_cast<char>('A' + (x + y) % 26);
        console.gotoXY(1, y);
        console.write(row);
    }
}

TEST(LineEditorTest, KeyScripts) {
    for (const EditCase& c : editCases) {
        SCOPED_TRACE(c.name);
        ScriptedConsole console;
        paintBackground(console);
        // A copy, not a reference: it must keep the painted state while the editor changes the
        // console's own screen.
        const ScreenBuffer before = console.screen();
        console.type(c.script);
        // One editor serves all calls of a case, so that anything it wrongly carried over from the
        // first call would show in the second.
        LineEditor editor(console);

        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            const Call& call = c.calls[i];
            SCOPED_TRACE("call " + std::to_string(i + 1));
            const int y = firstFieldY + 2 * static_cast<int>(i);
            Text got = editor.editField(fieldX, static_cast<std::uint8_t>(y), call.maxLen, Text(call.initial));

            EXPECT_EQ(got.str(), call.returned);
            const ScreenBuffer& screen = console.screen();
            std::string shown;
            for (int x = fieldX; x < fieldX + call.maxLen; ++x) {
                shown += static_cast<char>(screen.cell(x, y).ch);
                // Checked for the blank cells too: the whole width of the field must have the
                // field's colours, not just the part with text.
                EXPECT_EQ(screen.cell(x, y).attr, Attr::Field) << "column " << x;
            }
            std::string expected = call.shows;
            // Pads "ab" in a field of 20 with 18 blanks, so a character left behind by a deletion
            // fails the comparison.
            expected.resize(call.maxLen, ' ');
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(screen.cursorX(), fieldX + call.cursorOffset);
            EXPECT_EQ(screen.cursorY(), y);
            // This is the attribute for later writes, not that of the field's cells, which stay in
            // Attr::Field.
            EXPECT_EQ(screen.attribute(), Attr::Normal);
        }
        EXPECT_EQ(console.keysLeft(), 0u) << "every key of the script is read, and no more";

        const ScreenBuffer& screen = console.screen();
        for (int y = 1; y <= ScreenBuffer::rows; ++y) {
            for (int x = 1; x <= ScreenBuffer::columns; ++x) {
                bool inField = false;
                for (std::size_t i = 0; i < c.calls.size(); ++i) {
                    // The range is half-open: a field of 20 covers columns 30 to 49, so column 50
                    // must still hold its background even when the cursor ends there.
                    inField = inField || (y == firstFieldY + 2 * static_cast<int>(i) && x >= fieldX &&
                                          x < fieldX + c.calls[i].maxLen);
                }
                if (!inField) {
                    // An assertion rather than an expectation, because one misplaced write could
                    // otherwise report a great many cells. It leaves the whole test, so later
                    // cases do not run.
                    ASSERT_EQ(screen.cell(x, y), before.cell(x, y)) << "cell " << x << "," << y;
                }
            }
        }
    }
}

// The scan codes as the PC sends them, in numbers written out rather than
// taken from the constants the code uses: the key decoder turns Alt and
// each letter that types a Polish letter into 0 and that code, and the
// editor types the small letter for it.
TEST(LineEditorTest, AltLettersArriveAsThePcScanCodes) {
    struct Case {
        char key;
        int scan;
        int small;  // code page 852
    } cases[] = {
        {'a', 30, 165}, {'c', 46, 134}, {'e', 18, 169}, {'l', 38, 136}, {'n', 49, 228},
        {'o', 24, 162}, {'s', 31, 152}, {'z', 44, 171}, {'x', 45, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Alt+") + c.key);
        KeyDecoder decoder;
        // The terminal sends Alt with a letter as Escape followed by that letter.
        decoder.push(std::string{'\x1b', c.key});
        std::string codes;
        while (auto code = decoder.pull()) codes += static_cast<char>(*code);
        // Compares the full sequence, so an extra code, such as the Escape or the letter itself,
        // fails as well: Alt+a must give exactly 0 and 30.
        EXPECT_EQ(codes, bytes({0, c.scan}));

        ScriptedConsole console;
        // Feeds the expected codes, not the decoder's result, so a decoder error does not also
        // fail the editor's half. For Alt+a, the codes 0 and 30 must return the single byte 165.
        console.type(bytes({0, c.scan}) + enter);
        LineEditor editor(console);
        EXPECT_EQ(editor.editField(fieldX, firstFieldY, 20, Text()).str(), bytes({c.small}));
    }
}

}  // namespace
