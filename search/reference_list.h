#pragma once
// The reference list file: one block per run, the phrase and then the
// references of the hits, 18 bytes each, four to a line.

#include <cstdint>
#include <string_view>

#include "files/file_writer.h"
#include "search/scan_state.h"

class ReferenceList {
public:
    explicit ReferenceList(FileWriter& file) : file_(file) {}

    // The phrase and CR LF.
    void beginBlock(const Text& phrase);
    // One hit: places its reference on the current line, counts it, and marks
    // the verse as holding a hit. Inline: it runs once per hit.
    void addReference(ScanState& state) {
        state.pending = true;
        if (state.perLine < referencesPerLine) ++state.perLine;
        // Always exactly 18 bytes: a copy of known size, which is two moves.
        file_.write(std::string_view(currentVerseRef(state).data(), VerseRef::capacity));
        if (state.perLine == referencesPerLine) file_.write(crLf);
        ++state.total;
        state.lastPerLine = state.perLine;
        if (state.perLine == referencesPerLine) state.perLine = 0;
    }
    // CR LF if the last line holds fewer than four references (or none), then CR LF.
    void endBlock(const ScanState& state);

private:
    static constexpr std::string_view crLf = "\r\n";
    static constexpr std::int16_t referencesPerLine = 4;

    FileWriter& file_;
};
