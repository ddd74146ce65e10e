#include "search/reference_list.h"

namespace {

constexpr std::string_view crLf = "\r\n";
constexpr std::int16_t referencesPerLine = 4;

}  // namespace

void ReferenceList::beginBlock(const Text& phrase) {
    file_.write(phrase);
    file_.write(crLf);
}

void ReferenceList::addReference(ScanState& state) {
    state.pending = true;
    if (state.perLine < referencesPerLine) ++state.perLine;
    // Always exactly 18 bytes: a copy of known size, which is two moves.
    file_.write(std::string_view(currentVerseRef(state).data(), VerseRef::capacity));
    if (state.perLine == referencesPerLine) file_.write(crLf);
    ++state.total;
    state.lastPerLine = state.perLine;
    if (state.perLine == referencesPerLine) state.perLine = 0;
}

void ReferenceList::endBlock(const ScanState& state) {
    // A line of four already ended with its CR LF; a shorter one (or none) has not.
    if (state.lastPerLine < referencesPerLine) file_.write(crLf);
    file_.write(crLf);
}
