/*
 * Trims views without copying, so the result lives only as long as the caller's text, and words
 * the refusal of an oversized verse.
 */
#include "import/reader_steps.h"

namespace {
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Shifting by 20 turns bytes into MiB: 1048576 gives 1.
ImportRefused overVerseLimit(SourcePlace place) {
    return ImportRefused{std::move(place), "over " + std::to_string(maxVerseBytes >> 20) +
                                               " MiB in one verse, line or row: no Bible text holds one"};
}
