#include "search/forms_index.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

constexpr std::string_view heading = "ntsearch forms index 1";
constexpr std::string_view dictionaryField = "dictionary ";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::array<std::string_view, 3> sourceNames = {"dictionary", "rule", "table"};

// The fields of a text split at each `by`, one after the other, without
// copying: a text of n separators has n + 1 fields.
class Fields {
public:
    Fields(std::string_view text, char by) : rest_(text), by_(by) {}
    // False once every field was given.
    bool next(std::string_view& field) {
        if (done_) return false;
        const std::size_t at = rest_.find(by_);
        field = rest_.substr(0, at);
        if (at == std::string_view::npos) {
            done_ = true;
        } else {
            rest_.remove_prefix(at + 1);
        }
        return true;
    }

private:
    std::string_view rest_;
    char by_;
    bool done_ = false;
};

template <class Number>
bool numberOf(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<BookStamp> stampOf(std::string_view field) {
    Fields parts(field, ' ');
    std::string_view name, size, modified, more;
    if (!parts.next(name) || !parts.next(size) || !parts.next(modified) || parts.next(more) || name.empty())
        return std::nullopt;
    BookStamp stamp;
    stamp.file = name;
    if (!numberOf(size, stamp.size) || !numberOf(modified, stamp.modified)) return std::nullopt;
    return stamp;
}

bool readingOf(std::string_view field, ReadingView& reading) {
    Fields parts(field, ' ');
    std::string_view lemma, source, leftOutBy, more;
    if (!parts.next(lemma) || !parts.next(source) || lemma.empty()) return false;
    if (parts.next(leftOutBy) && (leftOutBy.empty() || parts.next(more))) return false;
    if (lemma.size() > UINT16_MAX || leftOutBy.size() > UINT8_MAX) return false;
    for (std::size_t s = 0; s < sourceNames.size(); ++s) {
        if (source == sourceNames[s]) {
            reading = ReadingView(lemma, static_cast<LemmaSource>(s), leftOutBy);
            return true;
        }
    }
    return false;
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

std::optional<FormsIndexView> viewFormsIndex(std::string_view text, std::string& error) {
    FormsIndexView index;
    std::size_t lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    // A form line and a reading take some 20 bytes of the text or more.
    index.lines.reserve(text.size() / 16);
    index.readings.reserve(text.size() / 16);
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return fail("no CR LF at its end: the file is cut short");
        if (end == 0 || text[end - 1] != '\r') return fail("a line end without its CR");
        const std::string_view line = text.substr(0, end - 1);
        text.remove_prefix(end + 1);
        Fields fields(line, '\t');
        std::string_view field;
        fields.next(field);
        if (lineNumber == 1) {
            if (field != heading) return fail("not a forms index");
            if (!fields.next(field) || !field.starts_with(dictionaryField)) return fail("no dictionary named");
            index.dictionaryVersion = field.substr(dictionaryField.size());
            while (fields.next(field)) {
                const std::optional<BookStamp> stamp = stampOf(field);
                if (!stamp) return fail("a book's size or time is not readable");
                index.books.push_back(*stamp);
            }
            continue;
        }
        if (field.empty()) return fail("a line without its form");
        if (field.size() > UINT16_MAX) return fail("a form too long");
        if (!index.lines.empty() && field <= index.lines.back().form())
            return fail(field == index.lines.back().form() ? "a form given twice" : "a form out of its order");
        const std::string_view form = field;
        const std::size_t first = index.readings.size();
        while (fields.next(field)) {
            ReadingView reading;
            if (!readingOf(field, reading)) return fail("a lemma without its source");
            index.readings.push_back(reading);
        }
        if (index.readings.size() - first > UINT16_MAX) return fail("too many readings");
        index.lines.emplace_back(form, static_cast<std::uint32_t>(first),
                                 static_cast<std::uint32_t>(index.readings.size() - first));
    }
    if (lineNumber == 0) return fail("the file is empty");
    return index;
}

static_assert(sizeof(ReadingView) == 16 && sizeof(FormsIndexView::Line) == 16);

ReadingView::ReadingView(std::string_view lemma, LemmaSource source, std::string_view leftOutBy)
    : lemma_(lemma.data()),
      lemmaSize_(static_cast<std::uint16_t>(lemma.size())),
      leftOutFrom_(static_cast<std::uint16_t>(leftOutBy.empty() ? 0 : leftOutBy.data() - lemma.data())),
      leftOutSize_(static_cast<std::uint8_t>(leftOutBy.size())),
      source_(source) {}

FormsIndexView::Line::Line(std::string_view form, std::uint32_t firstReading, std::uint32_t readingCount)
    : form_(form.data()),
      firstReading_(firstReading),
      formSize_(static_cast<std::uint16_t>(form.size())),
      readingCount_(static_cast<std::uint16_t>(readingCount)) {}

const FormsIndexView::Line* FormsIndexView::find(std::string_view form) const {
    const auto at = std::lower_bound(lines.begin(), lines.end(), form,
                                     [](const Line& line, std::string_view f) { return line.form() < f; });
    return at != lines.end() && at->form() == form ? &*at : nullptr;
}

std::optional<FormsIndex> parseFormsIndex(std::string_view text, std::string& error) {
    const std::optional<FormsIndexView> view = viewFormsIndex(text, error);
    if (!view) return std::nullopt;
    FormsIndex index;
    index.dictionaryVersion = view->dictionaryVersion;
    index.books = view->books;
    for (const FormsIndexView::Line& line : view->lines) {
        std::vector<LemmaReading>& readings =
            index.forms.emplace_hint(index.forms.end(), line.form(), std::vector<LemmaReading>{})->second;
        for (const ReadingView& r : view->readingsOf(line))
            readings.push_back({std::string(r.lemma()), r.source(), std::string(r.leftOutBy())});
    }
    return index;
}
