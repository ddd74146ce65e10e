#pragma once
// The nine Polish letters of code page 852, each with the Latin letter whose
// key types it (Ctrl+letter for the capital, Alt+letter for the small one)
// and its two cases. File names fold by the same pairs.

#include <array>
#include <cstdint>

struct PolishLetter {
    char key;             // the Latin letter key, upper case
    std::uint8_t upper;   // code page 852
    std::uint8_t lower;
};

// Ż sits on X because Z is taken by Ź.
inline constexpr std::array<PolishLetter, 9> polishLetters{{
    {'A', 164, 165}, {'C', 143, 134}, {'E', 168, 169}, {'L', 157, 136}, {'N', 227, 228},
    {'O', 224, 162}, {'S', 151, 152}, {'Z', 141, 171}, {'X', 189, 190},
}};
