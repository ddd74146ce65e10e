#pragma once
// The numbers of chapters and verses as the sources write them.

#include <cstdint>
#include <optional>
#include <string_view>

// A decimal number of 1 to 9 digits and nothing else; none otherwise.
std::optional<std::uint32_t> decimalNumber(std::string_view digits);

// The verses a reference names: "13" is 13 to 13, a bridge "13-14" is 13
// to 14; none when it is not so, or its last verse stands before its first.
struct VerseNumbers {
    std::uint32_t first = 0, last = 0;
};
std::optional<VerseNumbers> verseNumbers(std::string_view text);
// The verse a reference begins with, a broken bridge's too ("3-x" is 3),
// for the place of its refusal; 0 when none.
std::uint32_t firstVerseNumber(std::string_view text);
