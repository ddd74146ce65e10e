#include "search/scan_state.h"

VerseRef makeVerseRef(const ScanState& state) {
    // Appending into the 18-byte string drops whatever does not fit, which is
    // the cut of the whole text to its first 18 bytes.
    VerseRef ref;
    ref.append(state.bookName);
    ref.push_back('.');
    ref.append(state.chapter);
    ref.push_back(',');
    ref.append(state.verse);
    ref.append(std::string_view("                       "));  // one space and 22 more
    return ref;
}
