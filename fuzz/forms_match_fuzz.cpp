// The forms search of any bytes, as one book, for any phrase: the hits that
// the search finds, passing over bytes a vector at a time and trying only
// the places where a first word may start, are the hits that the walk over
// every word of every verse finds. The book's reading places each unit
// after the line ends before it at every SIMD level, as counting them byte
// by byte does.
//
// Input: the phrase, as a FuzzedDataProvider string (a backslash and
// another byte end it, "\\" is a backslash), then the book.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "search/forms_match.h"
#include "search/verse_reader.h"

namespace {

// A few lemmas with forms of one letter and more, Polish letters among
// them, and a reading that a rule leaves out.
const FormsIndexView& sampleIndex() {
    static const std::string text = [] {
        FormsIndex index;
        index.dictionaryVersion = "fuzz";
        const auto lemma = [&](const char* name, std::vector<std::string> forms) {
            for (const std::string& form : forms) index.forms[form] = {{name, LemmaSource::Dictionary, ""}};
        };
        lemma("wiara", {"wiara", "wiary", "wiar\xA9", "wiar\xA5"});
        lemma("syn", {"syn", "syna", "synu"});
        lemma("i", {"i"});
        lemma("\xA5", {"\xA5"});
        lemma("a", {"a", "ab"});
        index.forms["rzecz"] = {{"rzecz", LemmaSource::Dictionary, ""}, {"rzec", LemmaSource::Dictionary, "imperative"}};
        return formsIndexText(index);
    }();
    static const FormsIndexView view = [] {
        std::string error;
        return *viewFormsIndex(text, error);
    }();
    return view;
}

using Hits = std::vector<std::vector<std::uint32_t>>;

FormsHitSink collect(Hits& hits) {
    return [&hits](std::size_t unit, std::span<const std::uint32_t> forms) {
        std::vector<std::uint32_t> hit{static_cast<std::uint32_t>(unit)};
        hit.insert(hit.end(), forms.begin(), forms.end());
        hits.push_back(hit);
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    const std::string phrase = fdp.ConsumeRandomLengthString(40);
    const std::string book = fdp.ConsumeRemainingBytesAsString();
    const FormsQuery query = makeFormsQuery(sampleIndex(), phrase);

    const BookReading reading = readBook(book);
    Hits fast, slow;
    findFormsHits(query, book, reading, collect(fast));
    findFormsHitsWordByWord(query, reading, collect(slow));
    FUZZ_CHECK(fast == slow);

    for (SimdLevel level : supportedSimdLevels()) {
        const BookReading at = readBook(book, FileReader::defaultBlockSize, level);
        FUZZ_CHECK(at.units.size() == reading.units.size());
        for (const BookUnit& unit : at.units)
            FUZZ_CHECK(unit.line == 1 + lineEndsIn(std::string_view(book).substr(0, unit.offset)));
    }
    return 0;
}
