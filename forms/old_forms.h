#pragma once
// The table of old forms, forms/old_forms.tsv: the forms of the older
// spelling and the names that no rule of forms/old_spelling.h reaches,
// each with its lemma. The build writes its rows into the library
// (forms/write_old_forms.cmake), so that nothing is looked for at run time.

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OldFormRow {
    std::string_view form;   // UTF-8, lower case, as the file holds it
    std::string_view lemma;  // UTF-8, lower case
};

// The rows in the file's order; a form with several lemmas has a row for each.
extern const std::span<const OldFormRow> oldFormRows;

// The lemmas the table gives a form (code page 852, lower case), in code
// page 852, in the table's order; none when the form is not in it.
std::vector<std::string> oldFormLemmas(std::string_view form);
