#pragma once
// What a forms search shows below its count: the forms found with their
// counts, most frequent first ("wiary 88, wiare 51, ..."), the phrase's
// words that the index does not know, the forms that a rule left out, and
// the key to the mark of a form that is also another word's.

#include <string>
#include <vector>

#include "search/forms_book.h"

struct FormsSummary {
    std::vector<FoundForms> found;     // most frequent first
    std::vector<std::string> unknown;  // as typed
    std::vector<std::string> leftOut;  // in small letters
};

// The summary of a run of query whose hits tally holds.
FormsSummary formsSummary(const FormsQuery& query, const FormsTally& tally);

struct ScreenRow {
    int row;           // 1..25
    std::string text;  // code page 852, at most 80 bytes, from column 1
};

// The rows of the summary below a count on countRow: from the second row
// below it down to row 20, but for row 15 when the count stands on row 11
// (row 15 may hold a missing book). The key line (when a form found is
// marked) and the unknown words come first, then the forms found, wrapped
// after their commas; the forms left out take the last row when a row is
// left for them after the first of the forms. What does not fit is cut
// with "...". Rows with nothing to show are not given.
std::vector<ScreenRow> formsRows(const FormsSummary& summary, int countRow);
