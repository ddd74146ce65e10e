/*
 * Gathers what a search found into a summary and lays it out as numbered screen rows. formsRows
 * first lists the free rows, then shares them out among the kinds of line, and pairs lines with
 * row numbers only at the end. Until then the number of lines must never pass the number of free
 * rows. Widths are counted in bytes, as a code page 852 character takes one byte and one column.
 */
#include "search/forms_screen.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t width = 80;
constexpr int lastRow = 20;
constexpr std::string_view cut = "...";
constexpr std::string_view keyLine = "* forma takze innego wyrazu";
constexpr std::string_view leftOutLabel = "pominiete: ";

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// A line on one row: cut with "..." when it is longer.
std::string oneRow(std::string text) {
    // A text of 81 bytes keeps its first 77 and gets the three dots, 80 in all.
    if (text.size() > width) text = text.substr(0, width - cut.size()) + std::string(cut);
    return text;
}

// The items on rows rows, each row ended after a comma when more follow;
// the last row given ends with "..." when items are left.
std::vector<std::string> wrapped(const std::vector<std::string>& items, std::size_t rows) {
    std::vector<std::string> lines;
    // Items before next are already placed. With rows at 0 nothing is returned, not even the dots.
    std::size_t next = 0;
    while (next < items.size() && lines.size() < rows) {
        const bool lastLine = lines.size() + 1 == rows;
        std::string line;
        std::size_t taken = next;
        // An item fits when it, the comma after it if more follow, and (on
        // the last row, for items left after it) ", ..." fit.
        for (; taken < items.size(); ++taken) {
            const std::string& item = items[taken];
            const bool more = taken + 1 < items.size();
            // The row's length once the item is in: after "wiary 88," (9 bytes), "wiare 51" with
            // its space and comma makes 9 + 1 + 8 + 1 = 19.
            const std::size_t room = line.size() + (line.empty() ? 0 : 1) + item.size() + (more ? 1 : 0);
            if (room > width) break;
            // Keeps four bytes for a space and the dots, so an item with others after it may fill
            // the last row only up to 76.
            if (lastLine && more && room + 1 + cut.size() > width) break;
            if (!line.empty()) line += ' ';
            line += item;
            if (more) line += ',';
        }
        if (taken == next) {  // an item too wide for the row
            if (lastLine) {
                lines.emplace_back(cut);
                break;
            }
            line = oneRow(items[taken] + (taken + 1 < items.size() ? "," : ""));
            // Counting the cut item as placed moves the loop on; otherwise it would meet the same
            // item on each row.
            ++taken;
        }
        if (lastLine && taken < items.size()) line += (line.empty() ? "" : " ") + std::string(cut);
        lines.push_back(line);
        next = taken;
    }
    return lines;
}

}  // namespace

FormsSummary formsSummary(const FormsQuery& query, const FormsTally& tally) {
    FormsSummary summary;
    summary.found = tally.found(query);
    for (const QueryWord& word : query.words) {
        if (!word.known) summary.unknown.push_back(word.typed);
        // Two words of the phrase can share a left-out form: it is listed once, where it first
        // came up. Unknown words are not compared, so one typed twice is listed twice.
        for (const std::string& form : word.leftOut)
            if (std::find(summary.leftOut.begin(), summary.leftOut.end(), form) == summary.leftOut.end())
                summary.leftOut.push_back(form);
    }
    return summary;
}

std::vector<ScreenRow> formsRows(const FormsSummary& summary, int countRow) {
    std::vector<int> rows;
    // A count on row 11 leaves rows 13, 14 and 16 to 20; a count on row 19 or below leaves none.
    for (int row = countRow + 2; row <= lastRow; ++row)
        if (!(countRow == 11 && row == 15)) rows.push_back(row);

    std::vector<std::string> lines;
    const bool marked = std::any_of(summary.found.begin(), summary.found.end(),
                                    [](const FoundForms& f) { return f.homograph; });
    if (marked) lines.emplace_back(keyLine);
    if (!summary.unknown.empty())
        lines.push_back(oneRow((summary.unknown.size() == 1 ? "Wyraz nieznany: " : "Wyrazy nieznane: ") +
                               joined(summary.unknown)));
    // Without this, a count too low on the screen would make the unsigned subtraction below wrap
    // round to a huge number of rows.
    lines.resize(std::min(lines.size(), rows.size()));

    std::vector<std::string> items;
    for (const FoundForms& f : summary.found) items.push_back(f.text + " " + std::to_string(f.count));
    std::size_t left = rows.size() - lines.size();
    // With forms to show, two rows must be left, so that the left-out forms never take the only
    // one.
    const bool leftOutRow = !summary.leftOut.empty() && left >= (items.empty() ? 1 : 2);
    if (leftOutRow) --left;
    for (std::string& line : wrapped(items, left)) lines.push_back(std::move(line));
    // This line follows straight after the last row of forms, so it stands on row 20 only when the
    // rows above are full.
    if (leftOutRow) lines.push_back(oneRow(std::string(leftOutLabel) + joined(summary.leftOut)));

    std::vector<ScreenRow> shown;
    for (std::size_t i = 0; i < lines.size(); ++i) shown.push_back({rows[i], lines[i]});
    return shown;
}
