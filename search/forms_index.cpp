#include "search/forms_index.h"

#include <array>
#include <charconv>

namespace {

constexpr std::string_view heading = "ntsearch forms index 1";
constexpr std::string_view dictionaryField = "dictionary ";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::array<std::string_view, 3> sourceNames = {"dictionary", "rule", "table"};

std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(by);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

template <class Number>
bool numberOf(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<BookStamp> stampOf(std::string_view field) {
    const std::vector<std::string_view> parts = split(field, ' ');
    BookStamp stamp;
    if (parts.size() != 3 || parts[0].empty()) return std::nullopt;
    stamp.file = parts[0];
    if (!numberOf(parts[1], stamp.size) || !numberOf(parts[2], stamp.modified)) return std::nullopt;
    return stamp;
}

std::optional<LemmaReading> readingOf(std::string_view field) {
    const std::vector<std::string_view> parts = split(field, ' ');
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty()) return std::nullopt;
    LemmaReading reading;
    reading.lemma = parts[0];
    bool known = false;
    for (std::size_t s = 0; s < sourceNames.size(); ++s)
        if (parts[1] == sourceNames[s]) {
            reading.source = static_cast<LemmaSource>(s);
            known = true;
        }
    if (!known) return std::nullopt;
    if (parts.size() == 3) {
        if (parts[2].empty()) return std::nullopt;
        reading.leftOutBy = parts[2];
    }
    return reading;
}

}  // namespace

std::string formsIndexText(const FormsIndex& index) {
    std::string text(heading);
    text += '\t';
    text += dictionaryField;
    text += index.dictionaryVersion;
    for (const BookStamp& book : index.books)
        text += "\t" + book.file + " " + std::to_string(book.size) + " " + std::to_string(book.modified);
    text += lineEnd;
    for (const auto& [form, readings] : index.forms) {
        text += form;
        for (const LemmaReading& r : readings) {
            text += '\t';
            text += r.lemma;
            text += ' ';
            text += sourceNames[static_cast<std::size_t>(r.source)];
            if (!r.leftOutBy.empty()) text += ' ' + r.leftOutBy;
        }
        text += lineEnd;
    }
    return text;
}

std::optional<FormsIndex> parseFormsIndex(std::string_view text, std::string& error) {
    FormsIndex index;
    std::size_t lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find(lineEnd);
        if (end == std::string_view::npos) return fail("no CR LF at its end: the file is cut short");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + lineEnd.size());
        const std::vector<std::string_view> fields = split(line, '\t');
        if (lineNumber == 1) {
            if (fields[0] != heading) return fail("not a forms index");
            if (fields.size() < 2 || !fields[1].starts_with(dictionaryField)) return fail("no dictionary named");
            index.dictionaryVersion = fields[1].substr(dictionaryField.size());
            for (std::size_t f = 2; f < fields.size(); ++f) {
                const std::optional<BookStamp> stamp = stampOf(fields[f]);
                if (!stamp) return fail("a book's size or time is not readable");
                index.books.push_back(*stamp);
            }
            continue;
        }
        if (fields[0].empty()) return fail("a line without its form");
        const auto [entry, inserted] = index.forms.try_emplace(std::string(fields[0]));
        if (!inserted) return fail("a form given twice");
        std::vector<LemmaReading>& readings = entry->second;
        for (std::size_t f = 1; f < fields.size(); ++f) {
            const std::optional<LemmaReading> reading = readingOf(fields[f]);
            if (!reading) return fail("a lemma without its source");
            readings.push_back(*reading);
        }
    }
    if (lineNumber == 0) return fail("the file is empty");
    return index;
}
