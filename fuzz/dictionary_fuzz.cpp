// Any bytes as a dictionary: loading never reads outside them, and a
// dictionary that loads answers every look-up within its bounds, the same
// way each time.
//
// Input: one byte (its low bit: the .info text comes from the input too),
// a word to look up (FuzzedDataProvider's random-length string), the .info
// text if chosen, then the .dict bytes.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "forms/dictionary.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr const char* info = "fsa.dict.separator=;\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX\n";
const char* const words[] = {"wiara", "wiar\xC4\x99", "go", "boga", "a", ""};

void lookUp(const Dictionary& d, const std::string& form) {
    const std::vector<Analysis> analyses = d.analyse(form);
    FUZZ_CHECK(analyses.size() <= Dictionary::maxAnalyses);
    for (const Analysis& a : analyses) {
        FUZZ_CHECK(a.lemma.size() <= form.size() + Dictionary::maxEntryBytes);
        FUZZ_CHECK(a.tags.size() < Dictionary::maxEntryBytes);
    }
    FUZZ_CHECK(d.analyse(form) == analyses);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    const bool ownInfo = fdp.ConsumeBool();
    const std::string word = fdp.ConsumeRandomLengthString(32);
    const std::string infoText = ownInfo ? fdp.ConsumeRandomLengthString(1024) : std::string(info);
    std::string error;
    const std::optional<Dictionary> d = Dictionary::load(fdp.ConsumeRemainingBytesAsString(), infoText, error);
    if (!d) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    lookUp(*d, word);
    for (const char* w : words) lookUp(*d, w);
    return 0;
}
