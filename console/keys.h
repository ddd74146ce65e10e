#pragma once
// Key codes as the PC keyboard delivers them. An extended key arrives as two
// codes, 0 and then its scan code.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Key {
constexpr std::uint8_t Extended = 0;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t Escape = 27;
}  // namespace Key

// Scan codes that follow a 0.
namespace Scan {
constexpr std::uint8_t AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20, AltY = 21, AltU = 22,
                       AltI = 23, AltO = 24, AltP = 25;
constexpr std::uint8_t AltA = 30, AltS = 31, AltD = 32, AltF = 33, AltG = 34, AltH = 35, AltJ = 36,
                       AltK = 37, AltL = 38;
constexpr std::uint8_t AltZ = 44, AltX = 45, AltC = 46, AltV = 47, AltB = 48, AltN = 49, AltM = 50;
constexpr std::uint8_t AltBracketOpen = 26, AltBracketClose = 27, AltSemicolon = 39, AltQuote = 40,
                       AltBackquote = 41, AltBackslash = 43, AltComma = 51, AltPeriod = 52, AltSlash = 53;
constexpr std::uint8_t Alt1 = 120;  // Alt+1..Alt+9 are 120..128, Alt+0 is 129
constexpr std::uint8_t Alt0 = 129, AltMinus = 130, AltEquals = 131;
constexpr std::uint8_t F1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                       PageDown = 81, Insert = 82, Delete = 83;
constexpr std::uint8_t F11 = 133, F12 = 134;
}  // namespace Scan

// The scan code of a letter key (either case), by its place on the
// keyboard; 0 for a character that is no letter.
constexpr std::uint8_t letterScan(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    constexpr std::string_view keyRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr std::uint8_t firstScans[] = {Scan::AltQ, Scan::AltA, Scan::AltZ};
    for (std::size_t r = 0; r < std::size(keyRows); ++r) {
        std::size_t at = keyRows[r].find(letter);
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(firstScans[r] + at);
    }
    return 0;
}
static_assert(letterScan('A') == Scan::AltA && letterScan('l') == Scan::AltL && letterScan('X') == Scan::AltX &&
              letterScan('1') == 0);
