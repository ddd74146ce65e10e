#pragma once
// The faults of a book file that the editions would misread, found as their
// scanner reads it: bytes of another character set where code page 852
// belongs, line ends other than CR LF, lines too long for a context line, a
// byte 26 before the end, chapters skipped or out of order, verse numbers
// going back, a digit or '@', '$', '&' inside verse text. Warnings are what
// may be right: a verse number more than one above the one before (a gap,
// or a wrapped line that begins with a number), a digit in the title.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CheckFinding {
    std::uint64_t line;  // 1-based
    bool warning;
    std::string what;
    std::string mend;  // a command that mends the whole file; may be empty
};

// The findings in the order of their lines; a fault of the character set or
// the line ends is named once, at its first line.
std::vector<CheckFinding> checkBook(std::string_view bytes, const std::string& fileName);
