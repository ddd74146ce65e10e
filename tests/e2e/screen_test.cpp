// The screens a user sees: the start screen of each edition, letters typed
// into the phrase field, and the report of missing books.

#include <gtest/gtest.h>

#include <algorithm>

#include "e2e_support.h"

namespace {

std::string padded(std::string_view text) {
    std::string row(text);
    row.resize(TerminalHarness::columns, ' ');
    return row;
}

TEST(StartScreen, ShowsEditionPromptAndFieldInTheirColours) {
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        SampleSession session(edition);
        TerminalHarness& terminal = session.terminal;
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        ASSERT_TRUE(terminal.waitForTextAt(21, 1, edition.editionText)) << terminal.screenText();

        EXPECT_EQ(terminal.rowText(1), padded(phrasePrompt));
        EXPECT_EQ(terminal.rowText(21), padded(edition.editionText));
        for (int row = 2; row <= TerminalHarness::rows; ++row) {
            if (row != 21) {
                EXPECT_EQ(terminal.rowText(row), padded("")) << "row " << row;
            }
        }

        // The field: columns 29..48 of row 1 in black on light grey; every
        // text outside it in bright white on black.
        for (int column = 29; column <= 48; ++column)
            EXPECT_EQ(terminal.attribute(column, 1), 112) << "field column " << column;
        EXPECT_EQ(terminal.attribute(49, 1), terminal.attribute(80, 1)) << "the field is wider than 20";
        for (int row = 1; row <= TerminalHarness::rows; ++row) {
            for (int column = 1; column <= TerminalHarness::columns; ++column) {
                bool inField = row == 1 && column >= 29 && column <= 48;
                bool hasText = terminal.cellsText(row, column, column) != " ";
                if (!inField && hasText) {
                    EXPECT_EQ(terminal.attribute(column, row), 15) << "row " << row << " column " << column;
                }
            }
        }
        EXPECT_TRUE(terminal.waitForCursor(1, 29)) << terminal.cursorRow() << "," << terminal.cursorColumn();
    }
}

// Letters typed into the phrase field reach the reference list as code
// page 852 bytes, whether typed directly (UTF-8 from the terminal) or
// with the Ctrl and Alt keys of a keyboard without Polish letters.
TEST(PhraseField, PolishLettersGoIntoTheFileAsCodePage852) {
    struct Case {
        const char* name;
        std::string keys;    // as the terminal sends them
        std::string shown;   // the field on the screen, UTF-8
        std::string phrase;  // the phrase line of the reference list
    };
    const Case cases[] = {
        {"typed directly", "pok\xc3\xb3j", "pok\xc3\xb3j", "pok\xa2j"},
        {"capitals directly", "\xc5\xbb\xc3\x93\xc5\x81\xc4\x86", "\xc5\xbb\xc3\x93\xc5\x81\xc4\x86",
         "\xbd\xe0\x9d\x8f"},
        {"Ctrl+L for a capital", "\x0c" "aska", "\xc5\x81" "aska", "\x9d" "aska"},
        {"Alt+l for a small letter", "\x1bl" "aska", "\xc5\x82" "aska", "\x88" "aska"},
        {"Alt and Ctrl mixed", "\x1b" "a\x0c", "\xc4\x85\xc5\x81", "\xa5\x9d"},
        // The terminal's own uses of these keys (interrupt, flow control,
        // suspend, discard) must not take them.
        {"all nine capitals on Ctrl", "\x01\x03\x05\x0c\x0e\x0f\x13\x1a\x18",
         "\xc4\x84\xc4\x86\xc4\x98\xc5\x81\xc5\x83\xc3\x93\xc5\x9a\xc5\xb9\xc5\xbb",
         "\xa4\x8f\xa8\x9d\xe3\xe0\x97\x8d\xbd"},
        {"all nine small letters on Alt", "\x1b" "a\x1b" "c\x1b" "e\x1bl\x1bn\x1bo\x1bs\x1bz\x1bx",
         "\xc4\x85\xc4\x87\xc4\x99\xc5\x82\xc5\x84\xc3\xb3\xc5\x9b\xc5\xba\xc5\xbc",
         "\xa5\x86\xa9\x88\xe4\xa2\x98\xab\xbe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleSession session(shortEdition());
        TerminalHarness& terminal = session.terminal;
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        terminal.type(c.keys);
        ASSERT_TRUE(terminal.waitForTextAt(1, 29, c.shown)) << terminal.screenText();
        const SearchRun run = finishSearch(terminal, "wynik");
        EXPECT_EQ(run.status, 0);

        std::string list = readBytes(session.dir.path() / "slownik" / "dat" / "wynik.dat");
        EXPECT_EQ(list.substr(0, list.find("\r\n")), c.phrase);
        // Every occurrence of the bytes counts (none of these phrases can
        // lose a hit to the scanner's rules: no digit, no R, no repeated
        // first letter), so the count is known from the books themselves.
        EXPECT_EQ(run.count, countInBooks(sampleDir(), c.phrase));
    }
    EXPECT_GT(countInBooks(sampleDir(), "pok\xa2j"), 0) << "the sample should hold the word";
}

// Only some books present: each missing one is reported on row 15 (the
// last report stays), the found ones name themselves on row 10, and the
// references are those a full run finds in the books present.
TEST(MissingBooks, AreReportedAndSkipped) {
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> books;
        std::vector<std::string> present;
        std::string lastMissing;
        std::string lastFound;  // empty: none
        int summary;
    };
    const Case cases[] = {
        {"first, middle and last", {"Mateusz", "Jan", "Obj"}, {"Mateusz", "Jan", "Obj"}, "Judy", "Obj", 11},
        {"the last one missing", {"Mateusz", "2Jana"}, {"Mateusz", "2Jana"}, "Obj", "2Jana", 16},
        {"none", {}, {}, "Obj", "", 16},
    };

    ScratchDir fullDir;
    prepareWorkDir(fullDir.path(), sampleDir());
    SearchRun full = runSearch(shortEdition(), fullDir.path(), "Jezus", "wynik");
    ASSERT_EQ(full.status, 0);
    std::string error;
    std::vector<ReferenceBlock> fullList = readReferenceList(readBytes(fullDir.path() / "slownik/dat/wynik.dat"), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(fullList.size(), 1u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (c.books.size() == 0) {
            std::filesystem::create_directories(dir.path() / "slownik" / "dat");
            std::filesystem::create_directories(dir.path() / "slownik" / "wrs");
        } else {
            prepareWorkDir(dir.path(), sampleDir(), c.books);
        }
        TerminalHarness terminal(extendedEdition().program, dir.path());
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        terminal.type("Jezus\r");
        ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
        terminal.type("wynik\r");
        ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) << terminal.screenText();
        EXPECT_EQ(terminal.rowText(15), padded("Brak ksiegi : " + c.lastMissing));
        if (!c.lastFound.empty()) {
            EXPECT_EQ(terminal.rowText(10), padded("Ksiega : " + c.lastFound));
        }
        EXPECT_EQ(summaryRow(terminal), c.summary) << terminal.screenText();
        std::optional<long> count = shownCount(terminal);
        terminal.type("\r");
        EXPECT_EQ(terminal.waitExit(), 0);

        std::vector<ReferenceBlock> list = readReferenceList(readBytes(dir.path() / "slownik/dat/wynik.dat"), error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(list.size(), 1u);
        std::vector<std::string> expected;
        for (const std::string& ref : fullList[0].references) {
            std::string book = ref.substr(0, ref.find('.'));
            if (std::find(c.present.begin(), c.present.end(), book) != c.present.end()) expected.push_back(ref);
        }
        if (!c.present.empty()) {
            EXPECT_FALSE(expected.empty()) << "the books present should hold the phrase";
        }
        EXPECT_EQ(list[0].references, expected);
        EXPECT_EQ(count, static_cast<long>(expected.size()));
        if (c.present.empty()) {
            EXPECT_EQ(readBytes(dir.path() / "slownik/dat/wynik.dat"), "Jezus\r\n\r\n\r\n");
        }
    }
}

}  // namespace
