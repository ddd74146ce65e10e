#include "search/reference_list.h"

#include <cstring>

void ReferenceList::beginBlock(const Text& phrase) {
    file_.write(phrase);
    file_.write(crLf);
}

void ReferenceList::endBlock(const ScanState& state) {
    // A line of four already ended with its CR LF; a shorter one (or none) has not.
    if (state.lastPerLine < referencesPerLine) file_.write(crLf);
    file_.write(crLf);
}

void ReferenceList::endRun() {
    if (runCount_ == 0) return;
    char run[runBytes];
    std::memcpy(run, &runCount_, 4);
    std::memcpy(run + 4, runRef_.data(), VerseRef::capacity);
    file_.write(std::string_view(run, runBytes));
    runCount_ = 0;
}

void ReferenceList::placeRun(ScanState& state, const char* ref, std::uint32_t count) {
    for (; count > 0 && state.perLine != 0; --count) place(state, ref);
    if (count >= referencesPerLine) {
        constexpr std::size_t lineBytes = referencesPerLine * VerseRef::capacity + crLf.size();
        char line[lineBytes];
        for (std::size_t i = 0; i < referencesPerLine; ++i)
            std::memcpy(line + i * VerseRef::capacity, ref, VerseRef::capacity);
        std::memcpy(line + referencesPerLine * VerseRef::capacity, crLf.data(), crLf.size());
        const std::uint32_t lines = count / referencesPerLine;
        for (std::uint32_t i = 0; i < lines; ++i) file_.write(std::string_view(line, lineBytes));
        state.total += static_cast<std::int64_t>(lines) * referencesPerLine;
        state.lastPerLine = referencesPerLine;
        count -= lines * referencesPerLine;
    }
    for (; count > 0; --count) place(state, ref);
}
