#pragma once
// The hits of a forms search in one book: runs of consecutive words of one
// verse, as forEachVerseWord gives them, whose forms are those of the
// phrase's words in order, case aside. Titles and headings hold none.
// A hit never overlaps the one before it: the next run starts after its
// last word.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "search/forms_query.h"
#include "search/verse_reader.h"

// unit: the index in reading.units of the verse that holds the hit;
// forms[k]: the index in query.words[k].forms of its k-th word's form.
using FormsHitSink = std::function<void(std::size_t unit, std::span<const std::uint32_t> forms)>;

// Calls hit for each hit, in order. book is the text that reading was read
// from. Only words whose first two letters can start the first word's
// forms are looked at: the bytes between are passed over by a search.
void findFormsHits(const FormsQuery& query, std::string_view book, const BookReading& reading,
                   const FormsHitSink& hit);

// The same hits unit by unit, for a scan that meets the units one after the
// other: the hits of each unit as soon as it is whole.
class FormsMatcher {
public:
    // book: the whole book that the units point into; query must outlive
    // the matcher.
    FormsMatcher(const FormsQuery& query, std::string_view book);
    ~FormsMatcher();
    FormsMatcher(const FormsMatcher&) = delete;
    FormsMatcher& operator=(const FormsMatcher&) = delete;

    // Calls hit for each hit in reading.units[unit], whose text is whole.
    // The units come in their order, each once (headings too, or not).
    void matchUnit(const BookReading& reading, std::size_t unit, const FormsHitSink& hit);

private:
    struct Search;
    std::unique_ptr<Search> search_;  // none for a phrase without a word
};

// The same hits, found by taking every word of every verse in turn: the
// slow, obvious twin that findFormsHits must equal.
void findFormsHitsWordByWord(const FormsQuery& query, const BookReading& reading, const FormsHitSink& hit);
