// The verse reader against the editions' own scan: the chapters and verses
// of books that are easy to misread, written out by hand.

#include "search/verse_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/search/book_quirks.h"
#include "tests/search/scan_run.h"

namespace {

// The byte 0x9D is the letter Ł in code page 852. The space after it also ends the hex escape,
// which would take in a hex digit standing right behind it.
const std::string heading = "ROZDZIA\x9D ";

// Gives the verses in the form of the quirks' lists and of versesHit, so the results compare as
// plain strings: chapter 2, verse 7 is "2,7". Heading units are passed over.
std::vector<std::string> versesRead(const BookReading& reading) {
    std::vector<std::string> verses;
    for (const BookUnit& unit : reading.units)
        if (unit.kind == BookUnit::Kind::Verse) verses.push_back(unit.chapter + "," + unit.verse);
    return verses;
}

// The places of the extended edition's references for the phrase "a",
// each verse once.
std::vector<std::string> versesHit(const std::string& text) {
    const ScanOutput run = scanBooks({{"Mateusz", text}}, "a", Edition::Extended);
    std::vector<std::string> verses;
    const std::string prefix = "Mateusz.";
    // The list's first line is skipped. After it the references stand in fields of 18 bytes, with
    // a CR LF between some of them; it is stepped over by itself, or the fields after it would be
    // cut 2 bytes off.
    for (std::size_t at = run.list.find("\r\n") + 2; at + 18 <= run.list.size();) {
        if (run.list.compare(at, 2, "\r\n") == 0) {
            at += 2;
            continue;
        }
        std::string ref = run.list.substr(at, 18);
        at += 18;
        // In a field "Mateusz.12,3" padded with spaces the first space is at 12, and 12 - 8 leaves
        // the 4 characters "12,3". A field without a space gives a huge count, and substr then
        // takes all that is left.
        ref = ref.substr(prefix.size(), ref.find(' ') - prefix.size());
        // Hits in one verse follow each other in the list, so comparing with the last verse kept
        // is enough.
        if (verses.empty() || verses.back() != ref) verses.push_back(ref);
    }
    return verses;
}

TEST(VerseReader, ReadsTheVersesTheEditionsRead) {
    for (const BookQuirk& quirk : bookQuirks()) {
        SCOPED_TRACE(quirk.name);
        // The scan is held against the hand-written list first, so a mistake in the list shows
        // here and not just as a failure of the reader.
        EXPECT_EQ(versesHit(quirk.text), quirk.verses);
        // Small blocks put block ends inside heading words, numbers and CR LF pairs; at size 1
        // each byte is a block of its own.
        for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                      FileReader::defaultBlockSize}) {
            SCOPED_TRACE(blockSize);
            EXPECT_EQ(versesRead(readBook(quirk.text, blockSize)), quirk.verses);
        }
    }
}

TEST(VerseReader, GivesEachUnitItsPlaceAndWholeText) {
    const std::string text = "LIST\r\n\r\nROZDZIA\x9D 1\r\n1 Na pocz\xA5tku\r\nby\x88o S\x88owo 2 i\r\n\r\n"
                             "ROZDZIA\x9D 2\r\nTytu\x88\r\n1 Amen.\r\n\x1A";
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{5}, FileReader::defaultBlockSize}) {
        SCOPED_TRACE(blockSize);
        const BookReading reading = readBook(text, blockSize);
        EXPECT_EQ(reading.lead, "LIST\r\n\r\n");
        // The closing 0x1A, the DOS end mark, is not part of the text, hence one less than the
        // size.
        EXPECT_EQ(reading.textEnd, text.size() - 1);
        // Must stop the test on a mismatch: the loop below uses the unit's index in an array of
        // five.
        ASSERT_EQ(reading.units.size(), 5u);
        struct Expected {
            BookUnit::Kind kind;
            const char* chapter;
            const char* verse;
            std::uint64_t line;
            std::size_t column;
            std::string text;
        };
        const Expected expected[] = {
            {BookUnit::Kind::Heading, "1", "", 3, 0, "ROZDZIA\x9D 1\r\n"},
            {BookUnit::Kind::Verse, "1", "1", 4, 0, "1 Na pocz\xA5tku\r\nby\x88o S\x88owo "},
            {BookUnit::Kind::Verse, "1", "2", 5, 11, "2 i\r\n\r\n"},
            {BookUnit::Kind::Heading, "2", "2", 7, 0, "ROZDZIA\x9D 2\r\nTytu\x88\r\n"},
            {BookUnit::Kind::Verse, "2", "1", 9, 0, "1 Amen.\r\n"},
        };
        for (std::size_t i = 0; i < reading.units.size(); ++i) {
            SCOPED_TRACE(i);
            const BookUnit& unit = reading.units[i];
            EXPECT_EQ(unit.kind, expected[i].kind);
            EXPECT_EQ(unit.chapter, expected[i].chapter);
            EXPECT_EQ(unit.verse, expected[i].verse);
            EXPECT_EQ(unit.line, expected[i].line);
            EXPECT_EQ(unit.column, expected[i].column);
            EXPECT_EQ(unit.text, expected[i].text);
        }
    }
}

// Each unit's line and column are those that counting the line ends before
// it byte by byte gives, whatever ends the lines: CR LF, a lone LF, a lone
// CR, a CR at the very end, or none.
TEST(VerseReader, PlacesEachUnitAfterTheLineEndsBeforeIt) {
    std::vector<std::pair<std::string, std::string>> texts = {
        {"lone line ends", "T\r\rx\n1 a\n\r2 b\r3 c\r\n\n\rROZDZIA\x9D 2\r4 d\r"},
        {"no line end", "1 a 2 b ROZDZIA\x9D 3 4"},
        {"line ends right before units", "\r\n1\r\n2\n3\r4\r\n\rROZDZIA\x9D 1\n\n5 e\r\n"},
    };
    for (const BookQuirk& quirk : bookQuirks()) texts.emplace_back(quirk.name, quirk.text);
    // Long enough for the line ends to be counted many blocks at a time.
    std::mt19937 random(1881);
    const std::vector<std::string> pieces = {"1 ", "a", "bb ", "\r\n", "\n", "\r", "\r\r\n", heading + "2"};
    // The lengths grow from about 300 bytes in the first round to about 1060 in the last. The seed
    // is fixed, so each run reads the same texts.
    for (int round = 0; round < 20; ++round) {
        std::string text;
        while (text.size() < 300u + 40u * round) text += pieces[random() % pieces.size()];
        texts.emplace_back("random " + std::to_string(round), text);
    }
    for (const auto& [name, text] : texts) {
        for (SimdLevel level : supportedSimdLevels()) {
            SCOPED_TRACE(name + ", " + simdLevelName(level));
            const BookReading reading = readBook(text, FileReader::defaultBlockSize, level);
            // Without a unit the loop below would check nothing and pass.
            ASSERT_FALSE(reading.units.empty());
            for (const BookUnit& unit : reading.units) {
                SCOPED_TRACE(unit.offset);
                const std::string_view before = std::string_view(text).substr(0, unit.offset);
                EXPECT_EQ(unit.line, 1 + lineEndsIn(before));
                // The line starts after the last line end before the unit.
                std::size_t start = 0;
                for (std::size_t k = 0; k < unit.offset; ++k)
                    if (text[k] == '\n' || (text[k] == '\r' && text[k + 1] != '\n')) start = k + 1;
                EXPECT_EQ(unit.column, unit.offset - start);
            }
        }
    }
}

TEST(VerseReader, ABookEndingAtItsHeadingHasAChapterWithoutNumber) {
    // The verse comes before any heading and is a unit all the same, so the unfinished heading is
    // the second one.
    const BookReading reading = readBook("1 a\r\nROZDZIA\x9D ");
    ASSERT_EQ(reading.units.size(), 2u);
    EXPECT_EQ(reading.units[1].kind, BookUnit::Kind::Heading);
    EXPECT_EQ(reading.units[1].chapter, "");
    EXPECT_EQ(reading.units[1].text, "ROZDZIA\x9D ");
    EXPECT_TRUE(readBook("").units.empty());
}

}  // namespace
