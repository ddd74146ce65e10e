#pragma once
// The reference list file: one block per run, the phrase and then the
// references of the hits, 18 bytes each, four to a line.

#include <cstdint>
#include <string_view>

#include "files/file_writer.h"
#include "search/scan_state.h"

class ReferenceList {
public:
    // Lines: the file's layout. Bare: each hit's 18-byte reference alone, with
    // nothing counted, for a later place() in the order of the run (the books
    // scanned side by side).
    enum class Layout { Lines, Bare };

    explicit ReferenceList(FileWriter& file, Layout layout = Layout::Lines)
        : file_(file), bare_(layout == Layout::Bare) {}

    // The phrase and CR LF.
    void beginBlock(const Text& phrase);
    // One hit: places its reference on the current line, counts it, and marks
    // the verse as holding a hit. Inline: it runs once per hit.
    void addReference(ScanState& state) {
        state.pending = true;
        if (bare_) {
            file_.write(std::string_view(currentVerseRef(state).data(), VerseRef::capacity));
            return;
        }
        place(state, currentVerseRef(state).data());
    }
    // One hit's reference (exactly 18 bytes at ref) on the current line:
    // counts it in total and perLine, and ends the line after the fourth.
    void place(ScanState& state, const char* ref) {
        if (state.perLine < referencesPerLine) ++state.perLine;
        // Always exactly 18 bytes: a copy of known size, which is two moves.
        file_.write(std::string_view(ref, VerseRef::capacity));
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
    bool bare_;
};
