#include "files/dos_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dos_error_print.h"

namespace {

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
        DosPath path;
        EXPECT_EQ(splitDosPath(c.text, path), c.error);
        EXPECT_EQ(std::vector<std::string>(path.directories.begin(), path.directories.end()), c.directories);
        EXPECT_EQ(path.name, c.name);
    }
}

}  // namespace
