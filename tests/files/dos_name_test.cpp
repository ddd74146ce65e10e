/*
 * Pins down how DOS file names are compared, matched against wildcards and split into folders and
 * a final name. Each test walks a table and names the current row with SCOPED_TRACE, so one wrong
 * row is reported without hiding the rest. The fold test covers the whole byte range and holds
 * foldName, sameName and matchesPattern to one idea of case. The split test reads the resulting
 * path even where an error is expected, so what is filled in on a refusal is part of the contract.
 */
#include "files/dos_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/dos_error_print.h"

namespace {

// A question mark takes exactly one character, so "m?t.txt" refuses "mt.txt", while a star takes
// any run, the empty one included. The whole name must be used up. For "*aab" against "aaaab" a
// star holding nothing fails at the third letter, and only a star holding "aa" leaves "aab" to
// match.
TEST(DosName, PatternsMatchAsTheExistenceTestDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"mat.txt", "MAT.TXT", true},
        {"m?t.txt", "mat.txt", true},
        {"m?t.txt", "mt.txt", false},
        {"??", "a", false},
        {"?", "", false},
        {"*", "", true},
        {"*", "anything", true},
        {"a*", "a", true},
        {"a**b", "ab", true},
        {"*x", "abc", false},
        {"*.txt", "mateusz.txt.bak", false},
        // Each of these needs the star to give back what it took first.
        {"*.dat", "a.b.dat", true},
        {"*ab", "aab", true},
        {"*a", "baa", true},
        {"a*b*c", "aXbYbZc", true},
        {"*?x", "abx", true},
        {"*aab", "aaaab", true},
        {"*ab*cd", "abXabYcd", true},
        {"*ab*cd", "abXabYc", false},
        {"M*Z.TXT", "mateusz.txt", true},
        {"\xA5*", "\xA4" "bc", true},  // ą* finds Ąbc
        {"\x8E*", "\x84" "bc", false},  // Ä and ä do not fold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches);
    }
}

// Every letter of both alphabets folds to its capital, whichever side of a
// comparison it stands on; every other byte is only itself.
TEST(DosName, EveryLetterFoldsEitherWayAndNothingElseDoes) {
    struct Pair {
        std::string name;
        // Unsigned, so that codes above 0x7F compare as 128 to 255 and can index folds directly.
        std::uint8_t lower, upper;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < 26; ++i) {
        const char lower = static_cast<char>('a' + i);
        pairs.push_back({std::string(1, lower), static_cast<std::uint8_t>(lower), static_cast<std::uint8_t>('A' + i)});
    }
    // The Polish pairs of code page 852.
    const Pair polish[] = {
        {"a ogonek", 0xA5, 0xA4}, {"c acute", 0x86, 0x8F}, {"e ogonek", 0xA9, 0xA8},
        {"l stroke", 0x88, 0x9D}, {"n acute", 0xE4, 0xE3}, {"o acute", 0xA2, 0xE0},
        {"s acute", 0x98, 0x97}, {"z acute", 0xAB, 0x8D}, {"z dot", 0xBE, 0xBD},
    };
    pairs.insert(pairs.end(), std::begin(polish), std::end(polish));

    bool folds[256] = {};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        folds[p.lower] = true;
        // The letter sits between others that change case too, so the whole name has to fold and
        // not just one position.
        const std::string lower = "x" + std::string(1, static_cast<char>(p.lower)) + ".txt";
        const std::string upper = "X" + std::string(1, static_cast<char>(p.upper)) + ".TXT";
        EXPECT_EQ(foldName(static_cast<char>(p.lower)), p.upper);
        EXPECT_EQ(foldName(static_cast<char>(p.upper)), p.upper);
        EXPECT_TRUE(sameName(lower, upper));
        EXPECT_TRUE(sameName(upper, lower));
        EXPECT_TRUE(matchesPattern(lower, upper));
        EXPECT_TRUE(matchesPattern(upper, lower));
    }
    for (int b = 0; b < 256; ++b) {
        // Only the small letters are marked, 26 plain and 9 Polish, so 221 bytes remain. The
        // capitals are among them, since they fold to themselves.
        if (folds[b]) continue;
        SCOPED_TRACE(b);
        // b runs up to 255, so this holds only while foldName gives an unsigned value; a signed
        // char would turn 255 into -1.
        EXPECT_EQ(foldName(static_cast<char>(b)), b);
    }
}

TEST(DosName, SplitsAtEitherSeparatorAndRefusesWhatDosRefuses) {
    struct Case {
        const char* text;
        std::vector<std::string> directories;
        std::string name;
        DosError error;
    } cases[] = {
        {"Mateusz.txt", {}, "Mateusz.txt", DosError::None},
        {"slownik\\dat\\wynik.dat", {"slownik", "dat"}, "wynik.dat", DosError::None},
        {"slownik/dat\\x", {"slownik", "dat"}, "x", DosError::None},
        {"..\\x", {".."}, "x", DosError::None},
        {"dat\\*.d?t", {"dat"}, "*.d?t", DosError::None},  // a pattern only in the name
        {"d*t\\x", {"d*t"}, "x", DosError::PathNotFound},
        {"", {}, "", DosError::PathNotFound},
        {"a\\\\b", {"a", ""}, "b", DosError::PathNotFound},
        {"a\\", {"a"}, "", DosError::PathNotFound},
        {"c:x.dat", {}, "c:x.dat", DosError::PathNotFound},
        {"a\"b", {}, "a\"b", DosError::PathNotFound},
        {"a<b", {}, "a<b", DosError::PathNotFound},
        {"a>b", {}, "a>b", DosError::PathNotFound},
        {"a|b", {}, "a|b", DosError::PathNotFound},
        {"a\x1f" "b", {}, "a\x1f" "b", DosError::PathNotFound},
        {"x\x7f\xff", {}, "x\x7f\xff", DosError::None},  // bytes DOS takes in names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new path for each row keeps the parts of one row out of the next.
        DosPath path;
        EXPECT_EQ(splitDosPath(c.text, path), c.error);
        EXPECT_EQ(std::vector<std::string>(path.directories.begin(), path.directories.end()), c.directories);
        EXPECT_EQ(path.name, c.name);
    }
}

}  // namespace
