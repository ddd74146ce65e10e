/*
 * Loads the corpus books as lists of verses and finds where two versions of a book part. Each file
 * is split by the verse reader while still in code page 852, and only the verse texts are then
 * turned into UTF-8.
 */
#include "tests/import/corpus_text.h"

#include <fstream>
#include <iterator>

#include "common/code_page.h"
#include "search/book_table.h"
#include "search/verse_reader.h"
#include "tests/import/reader_support.h"

std::optional<std::vector<CorpusBook>> readCorpus(const std::string& dir) {
    std::vector<CorpusBook> books;
    for (const auto& name : makeBookTable()) {
        CorpusBook book{std::string(name.view()), {}};
        std::ifstream in(dir + "/" + book.file + ".txt", std::ios::binary);
        if (!in) return std::nullopt;
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const BookUnit& unit : readBook(bytes).units) {
            // A number in the title stands before the first chapter.
            if (unit.kind != BookUnit::Kind::Verse || unit.chapter.empty()) continue;
            // The unit's text begins with the verse number, so as many bytes are cut as the number
            // has: "12 Abraham" leaves " Abraham".
            const std::string_view text = unit.text.substr(unit.verse.size());
            book.verses.push_back({static_cast<std::uint32_t>(std::stoul(unit.chapter)),
                                   static_cast<std::uint32_t>(std::stoul(unit.verse)),
                                   collapsed(cp852ToUtf8(text))});
        }
        books.push_back(std::move(book));
    }
    return books;
}

std::string firstDifference(const std::string& book, const VerseTexts& expected, const VerseTexts& got) {
    auto place = [&](const auto& key) { return book + " " + std::to_string(key.first) + "," + std::to_string(key.second); };
    auto e = expected.begin();
    auto g = got.begin();
    // Both maps are in order of chapter and verse, so they are walked in step. With 1,1 1,2 1,3
    // expected and 1,1 1,3 got, the second step reports 1,2 as expected where 1,3 came.
    for (; e != expected.end() && g != got.end(); ++e, ++g) {
        if (e->first != g->first) return place(e->first) + ": expected, but " + place(g->first) + " came";
        if (e->second != g->second) return place(e->first) + ": \"" + g->second + "\" instead of \"" + e->second + "\"";
    }
    if (e != expected.end()) return place(e->first) + ": missing";
    if (g != got.end()) return place(g->first) + ": not in the corpus";
    return {};
}
