#include "search/reference_list.h"

#include <algorithm>
#include <cstring>

void ReferenceList::beginBlock(std::string_view phrase) {
    file_.write(phrase);
    file_.write(crLf);
}

void ReferenceList::endBlock(const ScanState& state) {
    // A line of four already ended with its CR LF; a shorter one (or none) has not.
    if (state.lastPerLine < referencesPerLine) file_.write(crLf);
    file_.write(crLf);
}

void ReferenceList::addReferences(ScanState& state, std::uint32_t count) {
    if (count == 0) return;
    if (count == 1) return addReference(state);
    state.pending = true;
    const char* ref = state.verseRef().data();
    const std::int16_t perLine = state.perLine;
    file_.writeLaidOut(runSize(perLine, count), [&](std::size_t skip, std::uint8_t* out, std::size_t n) {
        layOut(ref, perLine, count, skip, out, n);
    });
    state.total += count;
    state.perLine = static_cast<std::int16_t>((perLine + count) % referencesPerLine);
    state.lastPerLine = state.perLine == 0 ? referencesPerLine : state.perLine;
}

// A whole run is laid out reference by reference, each a copy of known
// size; a part of one (at a buffer's edge) from its line, which repeats
// every lineBytes.
void ReferenceList::layOut(const char* ref, std::int16_t perLine, std::uint32_t count, std::size_t skip,
                           std::uint8_t* out, std::size_t size) {
    if (skip == 0 && size == runSize(perLine, count)) {
        for (; count > 0; --count) {
            std::memcpy(out, ref, VerseRef::capacity);
            out += VerseRef::capacity;
            if (++perLine == referencesPerLine) {
                std::memcpy(out, crLf.data(), crLf.size());
                out += crLf.size();
                perLine = 0;
            }
        }
        return;
    }
    std::uint8_t line[lineBytes];
    for (std::int16_t i = 0; i < referencesPerLine; ++i) std::memcpy(line + i * VerseRef::capacity, ref, VerseRef::capacity);
    std::memcpy(line + referencesPerLine * VerseRef::capacity, crLf.data(), crLf.size());
    const std::size_t at = (static_cast<std::size_t>(perLine) * VerseRef::capacity + skip) % lineBytes;
    const std::size_t first = std::min(size, lineBytes - at);
    std::memcpy(out, line + at, first);
    out += first;
    size -= first;
    for (; size >= lineBytes; size -= lineBytes, out += lineBytes) std::memcpy(out, line, lineBytes);
    std::memcpy(out, line, size);
}
