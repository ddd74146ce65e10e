// The reference list file byte for byte, and the 18-character reference.

#include "search/reference_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/search/scan_run.h"
#include "tests/support/memory_streams.h"

namespace {

struct RefCase {
    const char* book;
    const char* chapter;
    const char* verse;
    const char* expected;
};

TEST(VerseRefTest, IsPaddedOrCutToEighteenBytes) {
    const RefCase cases[] = {
        {"Mateusz", "5", "3", "Mateusz.5,3       "},
        {"Mateusz", "", "", "Mateusz.,         "},
        {"Filemona", "1", "12345", "Filemona.1,12345  "},   // 15 bytes of text: one space and more
        {"Galacjan", "12", "1234", "Galacjan.12,1234  "},
        {"Galacjan", "12", "123456", "Galacjan.12,123456"},  // exactly 18: no space left
        {"Galacjan", "123", "123456", "Galacjan.123,12345"}, // cut after the 18th byte
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.expected);
        ScanState state = stateAt(c.book, c.chapter, c.verse);
        const VerseRef ref = state.verseRef();
        EXPECT_EQ(ref.size(), 18u);
        EXPECT_EQ(ref.view(), c.expected);
    }
}

class ReferenceListTest : public ::testing::Test {
protected:
    // One block of the given number of hits, all in Mateusz 5,3; returns the file.
    std::string runBlock(int hits) {
        std::string out;
        auto file = writerInto(out, 16);
        ReferenceList list(*file);
        list.beginBlock(Text("Jezus"));
        for (int i = 0; i < hits; ++i) list.addReference(state);
        list.endBlock(state);
        file->close();
        return out;
    }

    ScanState state = stateAt("Mateusz", "5", "3");
};

TEST_F(ReferenceListTest, BlockEndsByHowFullItsLastLineIs) {
    const std::string r = "Mateusz.5,3       ";
    struct Case {
        int hits;
        std::string expected;
    };
    const Case cases[] = {
        {0, "Jezus\r\n\r\n\r\n"},
        {1, "Jezus\r\n" + r + "\r\n\r\n"},
        {4, "Jezus\r\n" + r + r + r + r + "\r\n\r\n"},
        {5, "Jezus\r\n" + r + r + r + r + "\r\n" + r + "\r\n\r\n"},
        {8, "Jezus\r\n" + r + r + r + r + "\r\n" + r + r + r + r + "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        state = stateAt("Mateusz", "5", "3");
        EXPECT_EQ(runBlock(c.hits), c.expected);
        EXPECT_EQ(state.total, c.hits);
    }
}

TEST_F(ReferenceListTest, HitMarksTheVerseAndKeepsItsPlaceOnTheLine) {
    EXPECT_FALSE(state.pending);
    runBlock(6);
    EXPECT_TRUE(state.pending);
    EXPECT_EQ(state.perLine, 2);
    EXPECT_EQ(state.lastPerLine, 2);
    runBlock(2);  // a second block goes on where the line stood
    EXPECT_EQ(state.perLine, 0);
    EXPECT_EQ(state.lastPerLine, 4);
    EXPECT_EQ(state.total, 8);
}

// Hits in a row laid out at once are byte for byte what the same hits added
// one by one write, from any place on the line and with the writer's buffer
// ending at any byte of them (the bytes written before move it); and they
// are counted as those are.
TEST_F(ReferenceListTest, HitsInARowAreTheHitsAddedOneByOne) {
    constexpr std::size_t bufferSize = 64;  // less than a line of four
    const std::string before(bufferSize, '#');
    for (std::int16_t perLine = 0; perLine < 4; ++perLine) {
        for (std::uint32_t count = 0; count <= 13; ++count) {
            for (std::size_t written = 0; written < bufferSize; ++written) {
                SCOPED_TRACE("from " + std::to_string(perLine) + ", " + std::to_string(count) + " hits after " +
                             std::to_string(written) + " bytes");
                auto run = [&](bool atOnce, ScanState& s) {
                    s.perLine = perLine;
                    std::string out;
                    auto file = writerInto(out, bufferSize);
                    file->write(std::string_view(before).substr(0, written));
                    ReferenceList list(*file);
                    if (atOnce) {
                        list.addReferences(s, count);
                    } else {
                        for (std::uint32_t i = 0; i < count; ++i) list.addReference(s);
                    }
                    file->close();
                    return out;
                };
                ScanState oneByOne = state, inARow = state;
                ASSERT_EQ(run(true, inARow), run(false, oneByOne));
                EXPECT_EQ(inARow.total, oneByOne.total);
                EXPECT_EQ(inARow.perLine, oneByOne.perLine);
                EXPECT_EQ(inARow.lastPerLine, oneByOne.lastPerLine);
                EXPECT_EQ(inARow.pending, oneByOne.pending);
            }
        }
    }
}

}  // namespace
