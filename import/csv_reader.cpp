// The CSV of a Bible database: a header row naming the columns, then one
// verse a row.

#include <string>

#include "import/csv_fields.h"
#include "import/line_reader.h"
#include "import/readers.h"
#include "import/reader_steps.h"
#include "import/verse_numbers.h"

namespace {

// Fills its own copy of place step by step, so a refusal names the book, and the chapter once that
// is read. The fields are indexed without a check: the row must already have been found as wide as
// the header.
VerseRecord verseOf(const CsvFields& row, const CsvColumns& columns, SourcePlace place) {
    const std::vector<std::string>& fields = row.fields();
    place.book = trimmed(fields[columns.book]);
    auto chapter = decimalNumber(trimmed(fields[columns.chapter]));
    if (!chapter) throw ImportRefused{place, "the chapter \"" + fields[columns.chapter] + "\" is not a number"};
    place.chapter = *chapter;
    // "40-41": one row for several verses, a bridge.
    const std::string_view verse = trimmed(fields[columns.verse]);
    // Set before the whole text is checked, so that the refusal below carries a verse too.
    place.verse = firstVerseNumber(verse);
    auto verses = verseNumbers(verse);
    if (!verses) throw ImportRefused{place, "the verse \"" + fields[columns.verse] + "\" is not a number"};
    return VerseRecord{place, verses->last, fields[columns.text], row.linesOf(columns.text)};
}

}  // namespace

void readCsv(ByteSource& source, const std::string& file, VerseSink& sink) {
    LineReader lines(source, file);
    std::string_view line;
    std::optional<CsvColumns> columns;
    // Ends at the first row that isn't blank: it either yields the columns or throws.
    while (!columns && lines.next(line)) {
        if (trimmed(line).empty()) continue;
        columns = csvHeader(line);
        if (!columns)
            throw ImportRefused{placeAt(file, lines.lineNumber()),
                                "the first row names no Book, Chapter, Verse and Text columns: not a Bible's CSV"};
    }
    if (!columns) throw ImportRefused{placeAt(file, lines.lineNumber()), "no header row: not a Bible's CSV"};
    CsvFields fields(columns->separator);
    std::uint64_t start = 0;  // the line the record begins on
    while (lines.next(line)) {
        if (fields.complete()) {
            fields.clear();
            start = lines.lineNumber();
        }
        if (auto wrong = fields.add(line, lines.lineNumber())) throw ImportRefused{placeAt(file, start), *wrong};
        // Tested before completeness, so a quote left open is stopped at the limit instead of
        // gathering the rest of the file.
        if (fields.size() > maxVerseBytes) throw overVerseLimit(placeAt(file, start));
        if (!fields.complete()) continue;
        const auto& row = fields.fields();
        // A blank line parses as one blank field; the count check below would refuse it.
        if (row.size() == 1 && trimmed(row[0]).empty()) continue;
        if (row.size() != columns->count)
            throw ImportRefused{placeAt(file, start), "a row of " + std::to_string(row.size()) +
                                                           " fields where the header has " +
                                                           std::to_string(columns->count)};
        sink.verse(verseOf(fields, *columns, placeAt(file, start)));
    }
    if (!fields.complete()) throw ImportRefused{placeAt(file, start), "a quoted field that is never closed"};
}
