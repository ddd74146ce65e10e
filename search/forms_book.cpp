#include "search/forms_book.h"

#include <algorithm>
#include <cstring>

#include "search/forms_match.h"
#include "search/verse_reader.h"

namespace {

// The chapter and verse of a unit, as the scanner had them in force.
void placeAt(ScanState& state, const BookUnit& unit) {
    state.clearChapter();
    for (char digit : unit.chapter) state.appendChapterDigit(digit);
    state.clearVerse();
    for (char digit : unit.verse) state.appendVerseDigit(digit);
}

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

// In the extended edition one scan reads the book and drives the verse
// context: as each verse ends, its hits are written and the verse marked
// pending when it holds one, and the context then writes its record as it
// would for the exact search's hits. The records are the context's own,
// copy rules and all. The short edition reads the book, then finds its hits.
void searchFormsBook(const FormsQuery& query, const BookName& name, std::string_view book, ScanState& state,
                     ReferenceList& list, VerseContext* context, FormsTally& tally, BookReading& reading,
                     SimdLevel level) {
    state.setBookName(name);
    FormsMatcher matcher(query, book);
    std::size_t placed = SIZE_MAX;  // the unit whose chapter and verse state holds
    bool held = false;              // the unit ended held a hit
    const FormsHitSink write = [&](std::size_t unit, std::span<const std::uint32_t> forms) {
        if (unit != placed) placeAt(state, reading.units[unit]);
        placed = unit;
        list.addReference(state);
        tally.add(forms);
        held = true;
    };
    if (context == nullptr) {
        readBook(book, reading, FileReader::defaultBlockSize, level);
        for (std::size_t unit = 0; unit < reading.units.size(); ++unit) matcher.matchUnit(reading, unit, write);
        return;
    }
    ScanState scan;
    scan.setBookName(name);
    context->startBook();
    readBook(book, reading, scan, *context, [&](std::size_t unit, ScanState& at) {
        held = false;
        matcher.matchUnit(reading, unit, write);
        at.pending = held;
    }, level);
}
