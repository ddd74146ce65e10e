#include "forms/analyser.h"

#include <algorithm>

#include "common/code_page.h"

namespace {

// The capital of a small letter of the code page, found through cp852Lower.
std::uint8_t cp852Upper(std::uint8_t byte) {
    for (int b = 0; b < 256; ++b)
        if (b != byte && cp852Lower(static_cast<std::uint8_t>(b)) == byte) return static_cast<std::uint8_t>(b);
    return byte;
}

void addReading(std::vector<LemmaReading>& readings, std::string lemma, LemmaSource source) {
    for (const LemmaReading& r : readings)
        if (r.lemma == lemma) return;
    readings.push_back({std::move(lemma), source, {}});
}

}  // namespace

std::vector<LemmaReading> Analyser::fromDictionary(std::string_view word) const {
    std::vector<LemmaReading> readings;
    auto lookUp = [&](std::string_view cp852) {
        for (const Analysis& a : dictionary_.analyse(cp852ToUtf8(cp852))) {
            // A lemma with a letter outside the code page cannot be typed: it is left out.
            const std::optional<std::string> lemma = utf8ToCp852(a.lemma);
            if (lemma && !lemma->empty()) addReading(readings, cp852Lower(*lemma), LemmaSource::Dictionary);
        }
    };
    lookUp(word);
    if (readings.empty() && !word.empty()) {
        std::string capital(word);
        capital[0] = static_cast<char>(cp852Upper(static_cast<std::uint8_t>(capital[0])));
        lookUp(capital);
    }
    return readings;
}

std::vector<LemmaReading> Analyser::analyse(std::string_view word) const { return fromDictionary(word); }
