#pragma once
// The fields of CSV records, quoted as RFC 4180 quotes them: a quoted field
// may hold the separator, doubled quotes and line ends. Fed one line at a
// time, as a quoted field may run over several.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/verse_record.h"

class CsvFields {
public:
    explicit CsvFields(char separator) : separator_(separator) {}

    // Adds the record's next line, number its line in the source. Returns
    // what is wrong with its quoting, if anything; else complete() tells
    // whether the record ends with it. A line end inside a quoted field is a
    // space in the field.
    std::optional<std::string> add(std::string_view line, std::uint64_t number = 0);
    bool complete() const { return mode_ != Mode::Quoted; }
    // The record's fields, once complete.
    const std::vector<std::string>& fields() const { return fields_; }
    // The lines the field at index stands on (as a verse's text's lines):
    // none when all of it stands on the record's first line.
    const std::vector<TextLine>& linesOf(std::size_t index) const { return lines_[index]; }
    // Bytes held for the record so far.
    std::size_t size() const { return size_; }
    // Starts the next record.
    void clear();

private:
    enum class Mode { FieldStart, Unquoted, Quoted, QuoteSeen, AfterQuote };

    void endField();

    char separator_;
    Mode mode_ = Mode::FieldStart;
    std::vector<std::string> fields_;
    std::vector<std::vector<TextLine>> lines_;  // of each field in fields_
    std::string field_;
    std::vector<TextLine> fieldLines_;  // of field_
    std::uint64_t first_ = 0;           // the line the record begins on
    std::uint64_t number_ = 0;          // the line being added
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
