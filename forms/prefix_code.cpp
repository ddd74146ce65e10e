/*
 * Turns both count bytes into numbers and refuses a bad code before the first append, so lemma
 * never holds half a result.
 */
#include "forms/prefix_code.h"

#include <cstdint>

namespace {

constexpr unsigned removeEverything = 255;

// The outer cast wraps below 'A': '@' gives 255.
unsigned count(char c) { return static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) - 'A'); }

}  // namespace

bool decodePrefixLemma(std::string_view form, std::string_view code, std::string& lemma) {
    if (code.size() < 2) return false;
    std::size_t fromStart = count(code[0]);
    std::size_t fromEnd = count(code[1]);
    if (fromStart == removeEverything || fromEnd == removeEverything) {
        fromStart = form.size();
        fromEnd = 0;
    }
    // Keeps the length below from wrapping: "abc" with "CC" would drop 4 of 3.
    if (fromStart + fromEnd > form.size()) return false;
    lemma.append(form.substr(fromStart, form.size() - fromStart - fromEnd));
    lemma.append(code.substr(2));
    return true;
}
