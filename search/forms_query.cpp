/*
 * Splits a phrase into runs of letters and looks each run up twice: from the small-letter form to
 * its lemmas, then over the index's lines back to the forms of those lemmas. Lemmas and forms are
 * compared byte for byte. The forms keep the order of the index's lines, and formIndex relies on
 * that order for its binary search. formsHeader only prints what makeFormsQuery has built.
 */
#include "search/forms_query.h"

#include <algorithm>

#include "common/code_page.h"

namespace {

using Lemmas = std::vector<std::string_view>;

bool holds(const Lemmas& lemmas, std::string_view lemma) {
    return std::find(lemmas.begin(), lemmas.end(), lemma) != lemmas.end();
}

// The lemmas a typed word stands for. A reading left out by a rule gives
// its lemma only when the form has no other: "rzecz" is the noun, not the
// verb whose imperative it also is, but a form that is nothing else keeps
// the one reading it has.
Lemmas lemmasOf(const FormsIndexView& index, std::string_view lower) {
    Lemmas lemmas;
    if (const FormsIndexView::Line* line = index.find(lower)) {
        const std::span<const ReadingView> readings = index.readingsOf(*line);
        for (const ReadingView& r : readings)
            if (r.leftOutBy().empty()) lemmas.push_back(r.lemma());
        if (lemmas.empty())
            for (const ReadingView& r : readings) lemmas.push_back(r.lemma());
    }
    // A lemma's own spelling may lack a line here, or its line may name other lemmas, so the
    // readings of the whole index are asked as well.
    const bool isLemma = std::any_of(index.readings.begin(), index.readings.end(),
                                     [&](const ReadingView& r) { return r.lemma() == lower; });
    // This view points at the caller's string, which must stay unchanged until the lemmas are no
    // longer used.
    if (isLemma) lemmas.push_back(lower);
    std::sort(lemmas.begin(), lemmas.end());
    // unique drops only neighbours that are equal, so the sort must come first.
    lemmas.erase(std::unique(lemmas.begin(), lemmas.end()), lemmas.end());
    return lemmas;
}

QueryWord makeWord(const FormsIndexView& index, std::string_view typed) {
    QueryWord word;
    word.typed = typed;
    word.lower = cp852Lower(typed);
    const Lemmas lemmas = lemmasOf(index, word.lower);
    word.known = !lemmas.empty();
    if (!word.known) {
        word.forms = {word.lower};
        // homograph runs in step with forms, one entry for each form, here as in the loop below.
        word.homograph = {false};
        return word;
    }
    word.lemmas.assign(lemmas.begin(), lemmas.end());
    // The index's lines stand in byte order, so the forms come out in it.
    for (const FormsIndexView::Line& line : index.lines) {
        // A line with one reading of a wanted lemma and one of another sets both ofLemma and
        // ofAnother: the form is searched, but marked as a homograph.
        bool ofLemma = false, searched = false, ofAnother = false;
        for (const ReadingView& r : index.readingsOf(line)) {
            if (!holds(lemmas, r.lemma())) {
                ofAnother = true;
            } else {
                ofLemma = true;
                searched = searched || r.leftOutBy().empty();
            }
        }
        if (!ofLemma) continue;
        // One reading that no rule leaves out is enough to search the form.
        if (searched || line.form() == word.lower) {
            word.forms.emplace_back(line.form());
            word.homograph.push_back(ofAnother);
        } else {
            word.leftOut.emplace_back(line.form());
        }
    }
    return word;
}

void appendJoined(std::string& out, const std::vector<std::string>& parts) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ", ";
        out += parts[i];
    }
}

}  // namespace

FormsQuery makeFormsQuery(const FormsIndexView& index, std::string_view phrase) {
    FormsQuery query;
    query.phrase = phrase;
    std::size_t i = 0;
    while (i < phrase.size()) {
        // The cast matters where char is signed: letters above 127 would otherwise arrive as
        // negative numbers.
        if (!isCp852Letter(static_cast<std::uint8_t>(phrase[i]))) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < phrase.size() && isCp852Letter(static_cast<std::uint8_t>(phrase[i]))) ++i;
        query.words.push_back(makeWord(index, phrase.substr(start, i - start)));
    }
    return query;
}

std::string formsHeader(const FormsQuery& query) {
    std::string header = query.phrase + " (";
    // A phrase without words goes to the other branch, whose loop then adds nothing: the header
    // ends in "()".
    if (query.words.size() == 1) {
        appendJoined(header, query.words[0].forms);
    } else {
        for (std::size_t k = 0; k < query.words.size(); ++k) {
            if (k > 0) header += "; ";
            header += query.words[k].lower + ": ";
            appendJoined(header, query.words[k].forms);
        }
    }
    return header + ")";
}

int formIndex(const QueryWord& word, std::string_view form) {
    // Finds the first form not less than the wanted one, so equality is still to be checked. With
    // syn and syna, "syna" gives 1, while "sym" stops at syn and gives -1.
    const auto at = std::lower_bound(word.forms.begin(), word.forms.end(), form,
                                     [](const std::string& f, std::string_view wanted) { return f < wanted; });
    return at != word.forms.end() && *at == form ? static_cast<int>(at - word.forms.begin()) : -1;
}
