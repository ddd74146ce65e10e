#pragma once
// The fields of CSV records, quoted as RFC 4180 quotes them: a quoted field
// may hold the separator, doubled quotes and line ends. Fed one line at a
// time, as a quoted field may run over several.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CsvFields {
public:
    explicit CsvFields(char separator) : separator_(separator) {}

    // Adds the record's next line. Returns what is wrong with its quoting, if
    // anything; else complete() tells whether the record ends with it. A line
    // end inside a quoted field is a space in the field.
    std::optional<std::string> add(std::string_view line);
    bool complete() const { return mode_ != Mode::Quoted; }
    // The record's fields, once complete.
    const std::vector<std::string>& fields() const { return fields_; }
    // Bytes held for the record so far.
    std::size_t size() const { return size_; }
    // Starts the next record.
    void clear();

private:
    enum class Mode { FieldStart, Unquoted, Quoted, QuoteSeen, AfterQuote };

    char separator_;
    Mode mode_ = Mode::FieldStart;
    std::vector<std::string> fields_;
    std::string field_;
    std::size_t size_ = 0;
};

// Where a header row names the columns a Bible's CSV needs.
struct CsvColumns {
    char separator = ',';
    std::size_t count = 0;  // the header's fields
    std::size_t book = 0, chapter = 0, verse = 0, text = 0;
};

// The columns of a header line: Book, Chapter, Verse and Text in any case
// and order (also b, c, v, t, book_id, book_name), separated by ',', ';' or
// a tab; none when the line is no such header.
std::optional<CsvColumns> csvHeader(std::string_view line);
