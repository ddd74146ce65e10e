#pragma once
// One book of a forms search, written into the result files as the exact
// search writes its hits: a reference for each hit, and in the extended
// edition the record of each verse that holds one; and the tally of the
// forms found, for the screen.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/book_table.h"
#include "search/forms_query.h"
#include "search/reference_list.h"
#include "search/scan_state.h"
#include "search/verse_context.h"
#include "search/verse_reader.h"

// A run of the text's forms that made hits: the phrase's words' forms
// joined by spaces, a form that is also another lemma's marked with '*'.
struct FoundForms {
    std::string text;
    std::int64_t count = 0;
    bool homograph = false;  // one of its forms is marked
};

class FormsTally {
public:
    // One hit, by the index of each word's form among that word's forms.
    void add(std::span<const std::uint32_t> forms);
    // The runs found, most frequent first; of equal counts, the one found first.
    std::vector<FoundForms> found(const FormsQuery& query) const;
    bool empty() const { return counts_.empty(); }

private:
    struct Count {
        std::int64_t hits = 0;
        std::size_t order = 0;  // how many runs were found before it
    };
    // Keyed by the forms' indices laid out as bytes, which a lookup reads
    // in place: a hit allocates nothing once its run was found before.
    std::map<std::string, Count, std::less<>> counts_;
};

// Searches book (a whole book file, named name) for query: a reference in
// list for each hit, from state, which takes the book's name and each hit's
// chapter and verse and counts the hits in total; each hit tallied; and,
// given a context (the extended edition), the record of each verse with a
// hit, in the same form as the exact search's. reading is where the book is
// read into, used again from book to book. Throws DosFailure when a write
// fails.
void searchFormsBook(const FormsQuery& query, const BookName& name, std::string_view book, ScanState& state,
                     ReferenceList& list, VerseContext* context, FormsTally& tally, BookReading& reading,
                     SimdLevel level);
