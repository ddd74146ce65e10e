#pragma once
// The words of a verse as the forms search and the forms index take them:
// maximal runs of letters of the code page in the verse's whole text,
// after its number, leaving out what a footnote byte starts up to the end
// of its line (the text the editions leave out of the verse's copy).

#include <cstddef>
#include <string_view>

#include "common/book_format.h"
#include "common/code_page.h"
#include "search/verse_reader.h"

// A word's place in a verse unit's text; size 0: no word.
struct VerseWord {
    std::size_t at = 0;
    std::size_t size = 0;
};

// The first word of text that the walk of forEachVerseWord meets when it
// stands at from outside a footnote (at the text's start after the number,
// or right after a word).
inline VerseWord nextVerseWord(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size()) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (bookFormat::isFootnoteByte(c)) {
            const std::size_t end = text.find(static_cast<char>(bookFormat::lineFeed), i);
            i = end == std::string_view::npos ? text.size() : end + 1;
            continue;
        }
        if (!isCp852Letter(c)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && isCp852Letter(static_cast<std::uint8_t>(text[i]))) ++i;
        return {start, i - start};
    }
    return {text.size(), 0};
}

// Calls word(text, offset) for each word of a verse unit, in order, with
// the word's bytes and its offset in unit.text; a heading has none.
template <class Word>
void forEachVerseWord(const BookUnit& unit, Word word) {
    if (unit.kind != BookUnit::Kind::Verse) return;
    const std::string_view text = unit.text;
    for (VerseWord w = nextVerseWord(text, unit.verse.size()); w.size > 0; w = nextVerseWord(text, w.at + w.size))
        word(text.substr(w.at, w.size), w.at);
}
