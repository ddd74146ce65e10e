/*
 * Checks a string of fixed capacity at its limits: what stays when too much is stored, how
 * one-byte inserts and erases shift the text, and what a read by position gives outside it. The
 * first two tests run tables with a fresh string per case; the last shortens one string step by
 * step, so its checks depend on their order.
 */
#include "common/bounded_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BoundedString, StoringTooMuchKeepsTheFirstBytes) {
    struct Case {
        const char* name;
        std::string first;
        std::string appended;
        std::string expected;
    } cases[] = {
        {"assign fits", "Jana", "", "Jana"},
        {"assign exactly full", "Mateusza", "", "Mateusza"},
        {"assign cut", "Apokalipsa", "", "Apokalip"},
        {"append fits", "1Kor", ".12", "1Kor.12"},
        {"append cut", "Marka", "1234", "Marka123"},
        {"append to a full string", "Mateusza", "x", "Mateusza"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundedString<8> s(c.first);
        s += c.appended;
        EXPECT_EQ(s.view(), c.expected);
        EXPECT_EQ(s.size(), c.expected.size());
    }

    // Seven bytes leave one place: 'a' takes it and '!' is dropped.
    BoundedString<8> pushed("Mateusz");
    pushed += 'a';
    pushed.push_back('!');
    EXPECT_EQ(pushed.view(), "Mateusza");

    // All 16 bytes fit in 18 places; the copy into the smaller capacity keeps the first 8.
    BoundedString<18> wide("Objawienie.22,21");
    BoundedString<8> narrow = wide;
    EXPECT_EQ(narrow.view(), "Objawien");

    // The result holds 255 bytes: 2 + 253 fill it, so "cd" is lost whole.
    std::string long300(300, 'z');
    EXPECT_EQ(concat({"ab", long300, "cd"}).view(), "ab" + std::string(253, 'z'));
}

TEST(BoundedString, InsertAndErase) {
    struct Case {
        const char* name;
        std::string before;
        bool insert;
        // Counted from 0, while byteAtPosition counts from 1.
        std::size_t offset;
        std::string expected;
    } cases[] = {
        {"insert at the start", "bc", true, 0, "Xbc"},
        {"insert inside", "ac", true, 1, "aXc"},
        {"insert at the end", "ab", true, 2, "abX"},
        {"insert past the end appends", "ab", true, 9, "abX"},
        {"insert into a full string drops the last byte", "abcd", true, 1, "aXbc"},
        {"insert at the end of a full string", "abcd", true, 4, "abcd"},
        {"insert into empty", "", true, 0, "X"},
        {"erase the first", "abcd", false, 0, "bcd"},
        {"erase the last", "abcd", false, 3, "abc"},
        {"erase past the end does nothing", "abc", false, 3, "abc"},
        {"erase from empty does nothing", "", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With "abcd" full, X at 1 pushes out 'd'; at 4 X itself finds no place.
        BoundedString<4> s(c.before);
        if (c.insert) {
            s.insert(c.offset, 'X');
        } else {
            s.erase(c.offset);
        }
        EXPECT_EQ(s.view(), c.expected);
    }
}

TEST(BoundedString, At1MatchesNoByteOutsideTheText) {
    BoundedString<8> s("a\xBE");
    EXPECT_EQ(s.byteAtPosition(1), 'a');
    EXPECT_EQ(s.byteAtPosition(2), 190);  // a high byte is not negative
    // No byte value from 0 to 255 equals -1, so callers can compare without checking the length
    // first.
    EXPECT_EQ(s.byteAtPosition(3), -1);
    EXPECT_EQ(s.byteAtPosition(0), -1);
    BoundedString<8> full("Mateusza");
    EXPECT_EQ(full.byteAtPosition(8), 'a');
    EXPECT_EQ(full.byteAtPosition(9), -1);
    // Position 2 held 190 until here; reads must follow the current length.
    s.truncate(1);
    EXPECT_EQ(s.byteAtPosition(2), -1);
    s.clear();
    EXPECT_EQ(s.byteAtPosition(1), -1);
    EXPECT_TRUE(s.empty());
}

}  // namespace
