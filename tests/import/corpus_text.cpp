/*
 * Reads the corpus files into books of verses and compares two sets of verses. readCorpus() takes
 * the books in the order of the book table, cuts the file's bytes into lines, and carries the
 * current chapter from line to line; text is turned into UTF-8 and its white space collapsed as it
 * is stored. firstDifference() then needs no cleaning of its own and compares texts byte for byte.
 */
#include "tests/import/corpus_text.h"

#include <fstream>
#include <iterator>

#include "common/code_page.h"
#include "search/book_table.h"
#include "tests/import/reader_support.h"

namespace {

// Leaves at on the first character after the digits. With no digit there, or at beyond the end, it
// gives 0 and does not move.
std::uint32_t leadingNumber(std::string_view text, std::size_t& at) {
    std::uint32_t n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') n = n * 10 + static_cast<std::uint32_t>(text[at++] - '0');
    return n;
}

}  // namespace

std::optional<std::vector<CorpusBook>> readCorpus(const std::string& dir) {
    std::vector<CorpusBook> books;
    for (const auto& name : makeBookTable()) {
        CorpusBook book{std::string(name.view()), {}};
        std::ifstream in(dir + "/" + book.file + ".txt", std::ios::binary);
        if (!in) return std::nullopt;
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // 0x1A is the DOS end-of-file character, and what follows it is not text. Without one,
        // find gives npos and substr keeps all the bytes.
        bytes = bytes.substr(0, bytes.find('\x1A'));
        std::uint32_t chapter = 0;
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) end = bytes.size();
            std::string_view line(bytes.data() + start, end - start);
            // After a last line without CR LF this lies past the end, which ends the loop.
            start = end + 2;
            std::size_t at = 0;
            if (line.starts_with("ROZDZIA")) {
                at = line.find_first_of("0123456789");
                chapter = leadingNumber(line, at);
            } else if (chapter == 0) {
                continue;  // the title, which may hold a digit ("1 LIST JANA")
            } else if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
                std::uint32_t verse = leadingNumber(line, at);
                // For "12 Abraham" at is 2 here, so the verse is 12 and the rest begins with the
                // space that collapsed() deals with.
                book.verses.push_back({chapter, verse, collapsed(cp852ToUtf8(line.substr(at)))});
            } else if (!book.verses.empty() && !line.empty()) {
                book.verses.back().text = collapsed(book.verses.back().text + ' ' + cp852ToUtf8(line));
            }
        }
        books.push_back(std::move(book));
    }
    return books;
}

// Both maps are sorted, so walking them in step finds the earliest difference. If 5,3 is missing
// in the middle, the message is "5,3: expected, but 5,4 came"; the two checks after the loop cover
// a map that ends early.
std::string firstDifference(const std::string& book, const VerseTexts& expected, const VerseTexts& got) {
    auto place = [&](const auto& key) { return book + " " + std::to_string(key.first) + "," + std::to_string(key.second); };
    auto e = expected.begin();
    auto g = got.begin();
    for (; e != expected.end() && g != got.end(); ++e, ++g) {
        if (e->first != g->first) return place(e->first) + ": expected, but " + place(g->first) + " came";
        if (e->second != g->second) return place(e->first) + ": \"" + g->second + "\" instead of \"" + e->second + "\"";
    }
    if (e != expected.end()) return place(e->first) + ": missing";
    if (g != got.end()) return place(g->first) + ": not in the corpus";
    return {};
}
