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

// The run's lines are laid out in a local block, which is then written at
// once: the same bytes, so the writer flushes at the same points.
void ReferenceList::placeRun(ScanState& state, const char* ref, std::uint32_t count) {
    constexpr std::uint32_t batch = 64;
    char bytes[batch * VerseRef::capacity + (batch / referencesPerLine + 1) * crLf.size()];
    std::int16_t perLine = state.perLine;
    while (count > 0) {
        const std::uint32_t n = count < batch ? count : batch;
        char* out = bytes;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::memcpy(out, ref, VerseRef::capacity);
            out += VerseRef::capacity;
            if (++perLine == referencesPerLine) {
                std::memcpy(out, crLf.data(), crLf.size());
                out += crLf.size();
                perLine = 0;
            }
        }
        file_.write(std::string_view(bytes, static_cast<std::size_t>(out - bytes)));
        count -= n;
        state.total += n;
        state.perLine = perLine;
        state.lastPerLine = perLine == 0 ? referencesPerLine : perLine;
    }
}
