#pragma once
// The reference list file. Its layout, one block per run:
//   the phrase, CR LF;
//   each hit's reference (the 18 bytes of its VerseRef), four to a line,
//   each line of four ended by CR LF;
//   CR LF when the last line holds fewer than four references (or none),
//   then CR LF.
// ScanState::perLine counts the references on the line under way; a block
// goes on from where the previous one left it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/file_writer.h"
#include "search/scan_state.h"

class ReferenceList {
public:
    explicit ReferenceList(FileWriter& file) : file_(file) {}

    // The block's first line: the phrase, or what stands for it (of any length).
    void beginBlock(std::string_view phrase);
    // One hit: places its reference, counts it in total, and marks the verse
    // as holding a hit. Inline: it runs once per hit.
    void addReference(ScanState& state) {
        state.pending = true;
        const char* ref = state.verseRef().data();
        if (state.perLine < referencesPerLine) ++state.perLine;
        // Always exactly 18 bytes: a copy of known size, which is two moves.
        file_.write(std::string_view(ref, VerseRef::capacity));
        if (state.perLine == referencesPerLine) file_.write(crLf);
        ++state.total;
        state.lastPerLine = state.perLine;
        if (state.perLine == referencesPerLine) state.perLine = 0;
    }
    // count hits in a row (0 too), all in the verse that state's book name,
    // chapter and verse name, as addReference() takes them: the same bytes
    // and state as count calls of it, laid out at once. Throws DosFailure
    // when a flush of the writer fails.
    void addReferences(ScanState& state, std::uint32_t count);
    void endBlock(const ScanState& state);

private:
    static constexpr std::string_view crLf = "\r\n";
    static constexpr std::int16_t referencesPerLine = 4;
    static constexpr std::size_t lineBytes = referencesPerLine * VerseRef::capacity + crLf.size();

    // The bytes of count references placed from perLine on.
    static std::size_t runSize(std::int16_t perLine, std::uint32_t count) {
        return std::size_t{count} * VerseRef::capacity + (perLine + std::size_t{count}) / referencesPerLine * crLf.size();
    }
    // size bytes of the lines of count references ref placed from perLine
    // on, from the skip-th byte of them on, at out.
    static void layOut(const char* ref, std::int16_t perLine, std::uint32_t count, std::size_t skip,
                       std::uint8_t* out, std::size_t size);

    FileWriter& file_;
};
