#include "search/reference_list.h"

void ReferenceList::beginBlock(const Text& phrase) {
    file_.write(phrase);
    file_.write(crLf);
}

void ReferenceList::endBlock(const ScanState& state) {
    // A line of four already ended with its CR LF; a shorter one (or none) has not.
    if (state.lastPerLine < referencesPerLine) file_.write(crLf);
    file_.write(crLf);
}
