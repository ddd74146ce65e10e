/*
 * Checks the conversion of UTF-8 verse text to code page 852, and the places it reports for what
 * it refuses or replaces. Each table case goes through a new VerseText, whose flag chooses between
 * replacing typographic characters (false) and refusing them (true). A conversion either returns
 * the bytes or throws ImportRefused with a message and a SourcePlace. Replacements pile up in the
 * object over its calls, so the counting test shares one object across four verses.
 */
#include "import/verse_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/place_text.h"

namespace {

// Book, chapter and file are fixed, so a test sees only its line and verse vary: at(9, 3) is
// printed as "gdanska.csv:9: Mateusz 1,3".
SourcePlace at(std::uint64_t line, std::uint32_t verse = 1) {
    SourcePlace place;
    place.file = "gdanska.csv";
    place.line = line;
    place.book = "Mateusz";
    place.chapter = 1;
    place.verse = verse;
    return place;
}

TEST(VerseText, TextBecomesCodePage852VerseText) {
    struct Case {
        const char* name;
        const char* utf8;
        const char* cp852;
    };
    // Several literals are split because a hex escape takes in all hex digits that follow: "\x87e"
    // would be one escape, while "\x87" "e" is a byte and a letter.
    const Case cases[] = {
        {"Polish letters", "Zażółć gęślą jaźń", "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4"},
        {"a combining mark is composed", "z\xCC\x87" "e", "\xBE" "e"},
        {"no-break and thin spaces are spaces", "a\xC2\xA0" "b\xE2\x80\xAF" "c\xE2\x80\x89" "d", "a b c d"},
        {"soft hyphen and zero-width marks go", "ko\xC2\xAD" "ta\xE2\x80\x8B" "x\xEF\xBB\xBF" "y", "kotaxy"},
        {"white space runs are one space, the ends trimmed", " \t a \r\n\n  b\t", "a b"},
        {"typographic quotes, dashes, the ellipsis", "\xE2\x80\x9E" "Tak\xE2\x80\x9D \xE2\x80\x93 rzek\xC5\x82\xE2\x80\xA6 \xE2\x80\x99",
         "\"Tak\" - rzek\x88... '"},
        {"guillemets stay: the code page has them", "\xC2\xAB" "a\xC2\xBB", "\xAE" "a\xAF"},
        {"empty stays empty", "  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VerseText text(false);
        // With an empty line list there is no line to look up by offset, and the place passed in
        // stands for the whole text.
        EXPECT_EQ(text.convert(c.utf8, {}, at(7)), c.cp852);
    }
}

TEST(VerseText, WhatTheEditionsReadAsStructureRefusesWithThePlace) {
    struct Case {
        const char* name;
        const char* utf8;
        const char* message;
    };
    // The messages are parts to search for, not whole texts. The overlong case C1 81 carries the
    // bits of 0x41, a plain 'A' in two bytes, and ED A0 80 would decode to U+D800; both count as
    // malformed, not as characters.
    const Case cases[] = {
        {"a digit", "rzekł 12 razy", "the digit 1"},
        {"an at sign", "a @ b", "'@'"},
        {"a dollar", "a $ b", "'$'"},
        {"an ampersand", "a & b", "'&'"},
        {"the chapter word", "ROZDZIAŁ pierwszy", "ROZDZIA"},
        {"byte 26", "a\x1a" "b", "U+001A"},
        {"another control", "a\x07" "b", "U+0007"},
        {"malformed UTF-8", "a\xC5", "not UTF-8"},
        {"an encoded surrogate", "a\xED\xA0\x80", "not UTF-8"},
        {"an overlong form", "\xC1\x81", "not UTF-8"},
        {"Latin-2 bytes", "\xB1\xE6", "not UTF-8"},
        {"a letter the code page lacks", "\xC3\xB1" "a", "U+00F1"},
        {"a Greek letter", "\xCE\xB1", "U+03B1"},
        {"a block, which the code page has", "E\xE2\x96\x80gelii", "U+2580 (\xE2\x96\x80) is a box-drawing or block character"},
        {"a box-drawing line", "s\xE2\x94\x82uga", "U+2502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VerseText text(false);
        try {
            text.convert(c.utf8, {}, at(9, 3));
            // Reached only when convert returns. ADD_FAILURE does not leave the function, so the
            // remaining cases still run.
            ADD_FAILURE() << "not refused";
        } catch (const ImportRefused& refusal) {
            EXPECT_NE(refusal.message.find(c.message), std::string::npos) << refusal.message;
            EXPECT_EQ(placePrefix(refusal.place), "gdanska.csv:9: Mateusz 1,3: ");
        }
    }
}

TEST(VerseText, EachReplacementIsCountedOnceWithItsFirstPlace) {
    VerseText text(false);
    text.convert("a", {}, at(5, 1));
    text.convert("\xE2\x80\x9E" "a\xE2\x80\x9D", {}, at(7, 2));
    text.convert("\xE2\x80\x9E" "b\xE2\x80\x9E", {}, at(8, 3));
    text.convert("c\xE2\x80\x94", {}, at(9, 4));
    const auto& r = text.replacements();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].from, U'\u201E');
    EXPECT_EQ(r[0].count, 3u);
    EXPECT_EQ(r[0].to, "\"");
    EXPECT_EQ(placeName(r[0].first), "gdanska.csv:7: Mateusz 1,2");
    EXPECT_EQ(r[1].from, U'\u201D');
    EXPECT_EQ(r[1].count, 1u);
    EXPECT_EQ(r[2].from, U'\u2014');
    EXPECT_EQ(placeName(r[2].first), "gdanska.csv:9: Mateusz 1,4");
}

// A verse over several lines: what is refused or replaced is placed at the
// line that holds it, in either path (already normal, or normalised).
TEST(VerseText, PlacesACharacterAtItsLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // from line 20 on
        const char* refused;             // a part of the message; none: the text has a replacement
        std::uint64_t line;
    };
    const Case cases[] = {
        {"a digit", {"a ", "b ", "c 5"}, "the digit 5", 22},
        {"malformed UTF-8", {"a ", "b\xC5"}, "not UTF-8", 21},
        {"the chapter word", {"a ", "b ", "ROZDZIA\xC5\x81 "}, "ROZDZIA", 22},
        {"a character the code page lacks, the text normalised",
         {"z\xCC\x87 ", "\xCE\xB1"}, "U+03B1 (\xCE\xB1)", 21},
        {"a combining mark on the next line composes with its letter, the rest keeps its line",
         {"a z", "\xCC\x87 b \xCE\xB1"}, "U+03B1", 21},
        {"a replacement", {"a ", "b ", "\xE2\x80\x9E" "c"}, nullptr, 22},
        {"a replacement, the text normalised", {"z\xCC\x87 ", "\xE2\x80\x93"}, nullptr, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string utf8;
        std::vector<TextLine> lines;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            lines.push_back({utf8.size(), 20 + i});
            utf8 += c.lines[i];
        }
        VerseText text(false);
        try {
            text.convert(utf8, lines, at(3));
            ASSERT_FALSE(c.refused) << "not refused";
            ASSERT_EQ(text.replacements().size(), 1u);
            EXPECT_EQ(placeName(text.replacements()[0].first), "gdanska.csv:" + std::to_string(c.line) + ": Mateusz 1,1");
        } catch (const ImportRefused& refusal) {
            ASSERT_TRUE(c.refused) << refusal.message;
            EXPECT_NE(refusal.message.find(c.refused), std::string::npos) << refusal.message;
            EXPECT_EQ(placePrefix(refusal.place), "gdanska.csv:" + std::to_string(c.line) + ": Mateusz 1,1: ");
        }
    }
    VerseText text(false);
    EXPECT_EQ(text.convert("a z\xCC\x87", {{0, 20}, {3, 21}}, at(3)), "a \xBE");
}

TEST(VerseText, StrictRefusesWhatItWouldReplace) {
    VerseText text(true);
    EXPECT_EQ(text.convert("plain 'text' - \"here\"", {}, at(1)), "plain 'text' - \"here\"");
    EXPECT_THROW(text.convert("a\xE2\x80\xA6", {}, at(2)), ImportRefused);
    // The refused ellipsis must leave no entry behind, since nothing was replaced.
    EXPECT_TRUE(text.replacements().empty());
}

}  // namespace
