/*
 * Cuts a reference at its first hyphen and leaves each piece to decimalNumber, whose empty result
 * makes the reference fail.
 */
#include "import/verse_numbers.h"

std::optional<std::uint32_t> decimalNumber(std::string_view digits) {
    // Nine digits reach 999999999 at most, so value cannot overflow 32 bits.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::uint32_t firstVerseNumber(std::string_view text) {
    return decimalNumber(text.substr(0, text.find('-'))).value_or(0);
}

std::optional<VerseNumbers> verseNumbers(std::string_view text) {
    const std::size_t dash = text.find('-');
    const auto first = decimalNumber(text.substr(0, dash));
    // "3-4-5" leaves "4-5" here, whose hyphen is no digit, so the result is none.
    const auto last = dash == std::string_view::npos ? first : decimalNumber(text.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    return VerseNumbers{*first, *last};
}
