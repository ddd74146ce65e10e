/*
 * Splits CSV records with a state machine whose state outlives each add(), so that a quoted field
 * can run on into the next line. The caller adds lines until complete() is true, reads fields()
 * and linesOf(), and calls clear() before the next record. csvHeader runs the same machine over a
 * header line, once for each possible separator.
 */
#include "import/csv_fields.h"

#include <cctype>

#include "import/reader_steps.h"

// fields_ and lines_ grow together, so one index serves both.
void CsvFields::endField() {
    fields_.push_back(std::move(field_));
    lines_.push_back(std::move(fieldLines_));
    field_.clear();
    fieldLines_.clear();
    // A field after a quoted one that ran over several lines begins on a later line.
    if (number_ != first_) fieldLines_.push_back({0, number_});
}

std::optional<std::string> CsvFields::add(std::string_view line, std::uint64_t number) {
    if (size_ == 0) first_ = number;
    number_ = number;
    // The offset is where this line's text begins in the field. After a first line ending in "ab
    // inside the quotes, field_ is "ab" and a space, so the next line is noted at 3.
    if (mode_ == Mode::Quoted) fieldLines_.push_back({field_.size(), number});
    // The 1 stands for the line end. It also makes size_ nonzero after an empty first line, so the
    // next line does not pass for the start of the record.
    size_ += line.size() + 1;
    for (char c : line) {
        switch (mode_) {
        case Mode::FieldStart:
        case Mode::Unquoted:
            if (c == separator_) {
                endField();
                mode_ = Mode::FieldStart;
            } else if (c == '"') {
                // Spaces before an opening quote are tolerated; a quote after text is not.
                if (!trimmed(field_).empty()) return "a quote inside a field that does not begin with one";
                // Drops the blanks before the quote, which are no part of the quoted text.
                field_.clear();
                mode_ = Mode::Quoted;
            } else {
                field_ += c;
                mode_ = Mode::Unquoted;
            }
            break;
        case Mode::Quoted:
            if (c == '"')
                mode_ = Mode::QuoteSeen;
            else
                field_ += c;
            break;
        case Mode::QuoteSeen:
        case Mode::AfterQuote:
            // Only a quote directly after another is a doubled one. Once a blank has come between,
            // the mode is AfterQuote and a further quote is an error.
            if (c == '"' && mode_ == Mode::QuoteSeen) {
                field_ += '"';
                mode_ = Mode::Quoted;
            } else if (c == separator_) {
                endField();
                mode_ = Mode::FieldStart;
            } else if (c == ' ' || c == '\t') {
                mode_ = Mode::AfterQuote;
            } else {
                return "text after the closing quote of a field";
            }
            break;
        }
    }
    if (mode_ == Mode::Quoted) {
        field_ += ' ';
    } else {
        // The line end closes the last field, so "1,2," gives three fields, the last one empty.
        endField();
    }
    return std::nullopt;
}

// first_ and number_ need no reset: with size_ at zero the next add() sets both.
void CsvFields::clear() {
    mode_ = Mode::FieldStart;
    fields_.clear();
    lines_.clear();
    field_.clear();
    fieldLines_.clear();
    size_ = 0;
}

namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The first of names (the preferred first) that the header holds.
std::optional<std::size_t> column(const std::vector<std::string>& names, std::initializer_list<std::string_view> wanted) {
    for (std::string_view w : wanted)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == w) return i;
    return std::nullopt;
}

}  // namespace

std::optional<CsvColumns> csvHeader(std::string_view line) {
    for (char separator : {',', ';', '\t'}) {
        CsvFields fields(separator);
        // A header must be whole on its one line; an open quote rules this separator out.
        if (fields.add(line) || !fields.complete()) continue;
        std::vector<std::string> names;
        for (const std::string& f : fields.fields()) names.push_back(lowerCase(trimmed(f)));
        auto book = column(names, {"book", "b", "book_id", "book_name"});
        auto chapter = column(names, {"chapter", "c"});
        auto verse = column(names, {"verse", "v"});
        auto text = column(names, {"text", "t"});
        // With the wrong separator "Book;Chapter;Verse;Text" is one field and matches no name, so
        // the next separator is tried. Further columns do no harm, and count includes them.
        if (book && chapter && verse && text) return CsvColumns{separator, names.size(), *book, *chapter, *verse, *text};
    }
    return std::nullopt;
}
