#include "search/forms_book.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "search/forms_match.h"
#include "search/hook_scan.h"
#include "search/verse_reader.h"

namespace {

// The chapter and verse of a unit, as the scanner had them in force.
void placeAt(ScanState& state, const BookUnit& unit) {
    state.clearChapter();
    for (char digit : unit.chapter) state.appendChapterDigit(digit);
    state.clearVerse();
    for (char digit : unit.verse) state.appendVerseDigit(digit);
}

// The verse context as the exact search drives it, but told by the forms
// search which verses hold a hit. The record of a verse is written at the
// boundary that ends it when the scan's state says the verse is pending;
// this wrapper sets pending there, just before the context looks, to
// whether the forms search marked the verse, and passes every hook on
// untouched. So each record is the verse context's own, copy rules and
// all, and nothing of it is written a second time here. The scan's own
// hits (of a phrase in no book) only ever set pending, which is then set
// again. The boundaries come in the order of the reading's units, as both
// scans are the one scanner over the same bytes: the first ends the title,
// the k-th (from 1) unit k - 1, and the book's end the last unit.
class MarkedVerses {
public:
    MarkedVerses(VerseContext& context, const std::vector<bool>& marked) : context_(context), marked_(marked) {}

    void resume(const std::uint8_t* at) { context_.resume(at); }
    void captureMarker(std::uint8_t ch, const std::uint8_t* after) { context_.captureMarker(ch, after); }
    void blockEnds(const std::uint8_t* end) { context_.blockEnds(end); }
    void blockBegins(const std::uint8_t* start, bool atEnd) { context_.blockBegins(start, atEnd); }
    void verseBoundary(ScanState& state, const std::uint8_t* at) {
        markEnding(state);
        context_.verseBoundary(state, at);
    }
    void endOfBook(ScanState& state, const std::uint8_t* at) {
        markEnding(state);
        context_.endOfBook(state, at);
        assert(boundaries_ == marked_.size() + 1 && "the scans met the same units");
    }

private:
    void markEnding(ScanState& state) {
        state.pending = boundaries_ > 0 && boundaries_ <= marked_.size() && marked_[boundaries_ - 1];
        ++boundaries_;
    }

    VerseContext& context_;
    const std::vector<bool>& marked_;
    std::size_t boundaries_ = 0;
};

}  // namespace

void FormsTally::add(std::span<const std::uint32_t> forms) {
    const std::string_view key(reinterpret_cast<const char*>(forms.data()), forms.size_bytes());
    auto entry = counts_.find(key);
    if (entry == counts_.end()) entry = counts_.emplace(std::string(key), Count{0, counts_.size()}).first;
    ++entry->second.hits;
}

std::vector<FoundForms> FormsTally::found(const FormsQuery& query) const {
    std::vector<std::pair<Count, FoundForms>> runs;
    for (const auto& [key, count] : counts_) {
        std::vector<std::uint32_t> forms(key.size() / sizeof(std::uint32_t));
        std::memcpy(forms.data(), key.data(), key.size());
        FoundForms run;
        run.count = count.hits;
        for (std::size_t k = 0; k < forms.size(); ++k) {
            const QueryWord& word = query.words[k];
            if (k > 0) run.text += ' ';
            run.text += word.forms[forms[k]];
            if (word.homograph[forms[k]]) {
                run.text += '*';
                run.homograph = true;
            }
        }
        runs.emplace_back(count, run);
    }
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
        return a.first.hits != b.first.hits ? a.first.hits > b.first.hits : a.first.order < b.first.order;
    });
    std::vector<FoundForms> result;
    for (auto& [count, run] : runs) result.push_back(std::move(run));
    return result;
}

void searchFormsBook(const FormsQuery& query, const BookName& name, std::string_view book, ScanState& state,
                     ReferenceList& list, VerseContext* context, FormsTally& tally, BookReading& reading,
                     SimdLevel level) {
    readBook(book, reading, FileReader::defaultBlockSize, level);
    state.setBookName(name);
    std::vector<bool> marked(reading.units.size());
    bool anyHit = false;
    std::size_t placed = SIZE_MAX;  // the unit whose chapter and verse state holds
    findFormsHits(query, book, reading, [&](std::size_t unit, std::span<const std::uint32_t> forms) {
        if (unit != placed) placeAt(state, reading.units[unit]);
        placed = unit;
        list.addReference(state);
        marked[unit] = true;
        anyHit = true;
        tally.add(forms);
    });
    // A book without a hit has no record to write.
    if (context == nullptr || !anyHit) return;
    ScanState scan;
    scan.setBookName(name);
    MarkedVerses verses(*context, marked);
    context->startBook();
    scanForHooks(book, scan, verses, FileReader::defaultBlockSize, level);
}
