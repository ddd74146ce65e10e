#include "search/book_names.h"

#include <array>
#include <cassert>
#include <charconv>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "search/book_rows.h"

namespace {

// The key a name is looked up by: ASCII letters in lower case and digits;
// spaces, dots, hyphens, underscores and brackets go; a leading Roman
// number before a space becomes its digit ("II Kings" is "2kings").
std::string lookupKey(std::string_view name) {
    static constexpr std::pair<std::string_view, char> romans[] = {
        {"iii ", '3'}, {"ii ", '2'}, {"iv ", '4'}, {"i ", '1'}};
    std::string lower;
    lower.reserve(name.size());
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::string key;
    std::string_view rest = lower;
    for (const auto& [roman, digit] : romans) {
        if (rest.substr(0, roman.size()) == roman) {
            key += digit;
            rest.remove_prefix(roman.size());
            break;
        }
    }
    for (char c : rest)
        if (c != ' ' && c != '.' && c != '-' && c != '_' && c != '(' && c != ')') key += c;
    return key;
}

// The name a report gives the book of a row.
std::string_view shownName(const BookRow& row) {
    if (!row.file.empty()) return row.file;
    return row.osis.empty() ? row.usfm : row.osis;
}

// Every row under each of its names, and by its number under each numbering.
struct NamedBooks {
    std::unordered_map<std::string, BookMatch> byName;
    std::array<BookMatch, 100> by66{}, by73{};  // by number; Unknown where no book has it
};

const NamedBooks& namedBooks() {
    static const NamedBooks books = [] {
        NamedBooks named;
        auto add = [&named](const BookRow& row, const BookMatch& match) {
            for (std::string_view name : {row.file, row.osis, row.usfm, row.sword})
                if (!name.empty()) named.byName.emplace(lookupKey(name), match);
            for (std::string_view name : row.others) named.byName.emplace(lookupKey(name), match);
            if (row.number66) named.by66[row.number66] = match;
            if (row.number73) named.by73[row.number73] = match;
        };
        // No two books share a key (the table's tests look up every name of
        // every row); the first one given would win.
        for (std::size_t i = 0; i < newTestamentRows.size(); ++i)
            add(newTestamentRows[i], {BookMatch::NewTestament, i, shownName(newTestamentRows[i])});
        for (const BookRow& row : otherBookRows) add(row, {BookMatch::Other, 0, shownName(row)});
        return named;
    }();
    return books;
}

}  // namespace

BookMatch findBook(std::string_view name, BookNumbering numbering) {
    const NamedBooks& books = namedBooks();
    unsigned number = 0;
    const char* end = name.data() + name.size();
    if (auto [at, error] = std::from_chars(name.data(), end, number); error == std::errc() && at == end) {
        if (number < 1 || number > 99) return {};
        const BookMatch& match = (numbering == BookNumbering::Protestant66 ? books.by66 : books.by73)[number];
        return match.kind == BookMatch::Unknown ? BookMatch{BookMatch::Other, 0, {}} : match;
    }
    const auto found = books.byName.find(lookupKey(name));
    return found == books.byName.end() ? BookMatch{} : found->second;
}

std::string_view bookTitle(std::size_t index) {
    assert(index < newTestamentRows.size());
    return newTestamentRows[index].title;
}
