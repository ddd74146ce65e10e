/*
 * Parses verse references strictly, with no sign, space or letter let through, and shares trimming
 * and the size refusal; failure is an empty optional or 0, never an exception of its own.
 */
#include "import/text_pieces.h"

namespace {
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::uint32_t> number(std::string_view digits) {
    // Nine digits reach 999999999, which fits 32 bits; ten might not.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

// Without a '-' the whole text is taken, since find then gives npos.
std::uint32_t firstVerseNumber(std::string_view text) { return number(text.substr(0, text.find('-'))).value_or(0); }

ImportRefused overVerseLimit(SourcePlace place) {
    return ImportRefused{std::move(place), "over " + std::to_string(maxVerseBytes >> 20) +
                                               " MiB in one verse, line or row: no Bible text holds one"};
}

std::optional<VerseNumbers> verseNumbers(std::string_view text) {
    const std::size_t dash = text.find('-');
    const auto first = number(text.substr(0, dash));
    // A single verse is its own last. "13-" leaves an empty second part and gives none.
    const auto last = dash == std::string_view::npos ? first : number(text.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    return VerseNumbers{*first, *last};
}
