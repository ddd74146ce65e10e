#pragma once
// The reference list file: one block per run, the phrase and then the
// references of the hits, 18 bytes each, four to a line.

#include <cstddef>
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
        place(state, currentVerseRef(state).data());
    }
    // count hits in a row of one reference: the same as count calls of
    // addReference(), laid out at once.
    void addReferences(ScanState& state, std::uint32_t count);
    // The bytes that count hits of one reference take on the lines when
    // perLine references stand on the current one.
    static std::size_t runSize(std::int16_t perLine, std::uint32_t count) {
        return std::size_t{count} * VerseRef::capacity + (perLine + std::size_t{count}) / referencesPerLine * crLf.size();
    }
    static std::int16_t perLineAfter(std::int16_t perLine, std::uint32_t count) {
        return static_cast<std::int16_t>((perLine + count) % referencesPerLine);
    }
    // Counts count hits placed as place() would, without writing them.
    static void countRun(ScanState& state, std::uint32_t count) {
        if (count == 0) return;
        state.total += count;
        state.perLine = perLineAfter(state.perLine, count);
        state.lastPerLine = state.perLine == 0 ? referencesPerLine : state.perLine;
    }
    // size bytes of the lines of count hits of ref (18 bytes) placed from
    // perLine on, starting skip bytes into them.
    static void layOutRun(const char* ref, std::int16_t perLine, std::uint32_t count, std::size_t skip,
                          std::uint8_t* out, std::size_t size);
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
    static constexpr std::size_t lineBytes = referencesPerLine * VerseRef::capacity + crLf.size();

    FileWriter& file_;
};
