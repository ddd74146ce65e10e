/*
 * Reads the corpus from disk once and derives two things from it, the list of words with their
 * places and the counts by word. Each is a static built at its first use, and both start from the
 * same book bytes, so they are empty together when a book is missing.
 */
#include "tests/forms/real_text.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "search/book_table.h"

namespace {

// The 27 books' bytes, in canonical order; none when one is missing.
const std::vector<std::pair<std::string, std::string>>& books() {
    static const std::vector<std::pair<std::string, std::string>> all = [] {
        std::vector<std::pair<std::string, std::string>> read;
        for (const BookName& name : makeBookTable()) {
            std::ifstream in(std::filesystem::path(NTSEARCH_CORPUS_DIR) / (name.str() + ".txt"), std::ios::binary);
            // One missing book discards those already read, so a test sees the whole text or none
            // of it.
            if (!in) return std::vector<std::pair<std::string, std::string>>{};
            read.emplace_back(name.str(),
                              std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        return read;
    }();
    return all;
}

}  // namespace

const std::vector<TextWord>& realTextWords() {
    static const std::vector<TextWord> words = [] {
        std::vector<TextWord> all;
        for (const auto& [name, bytes] : books())
            forEachTextWord(readBook(bytes), [&](std::string word, const BookUnit& unit) {
                all.push_back({std::move(word), name + " " + unit.chapter + ":" + unit.verse});
            });
        return all;
    }();
    return words;
}

const WordCounts& realTextCounts() {
    static const WordCounts counts = [] {
        WordCounts all;
        // The counts add up in one table across the books.
        for (const auto& [name, bytes] : books()) countVerseWords(readBook(bytes), all);
        return all;
    }();
    return counts;
}
