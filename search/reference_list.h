#pragma once
// The reference list file: one block per run, the phrase and then the
// references of the hits, 18 bytes each, four to a line.

#include "files/file_writer.h"
#include "search/scan_state.h"

class ReferenceList {
public:
    explicit ReferenceList(FileWriter& file) : file_(file) {}

    // The phrase and CR LF.
    void beginBlock(const Text& phrase);
    // One hit: places its reference on the current line, counts it, and marks
    // the verse as holding a hit.
    void addReference(ScanState& state);
    // CR LF if the last line holds fewer than four references (or none), then CR LF.
    void endBlock(const ScanState& state);

private:
    FileWriter& file_;
};
