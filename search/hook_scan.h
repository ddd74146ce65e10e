#pragma once
// The scanner run over a book held in memory for its hooks alone: what the
// verse reader records its units by, and what the forms search writes its
// verses' records by. The scan's own hits go to no file.

#include <cstddef>
#include <memory>
#include <string_view>

#include "files/bytes_source.h"
#include "files/file_writer.h"
#include "search/book_scanner.h"

namespace hookscan_detail {

class DiscardSink : public ByteSink {
public:
    DosError write(const std::uint8_t*, std::size_t) override { return DosError::None; }
    DosError close() override { return DosError::None; }
};

}  // namespace hookscan_detail

// The phrase such a scan searches for. Where a scan's verses and headings
// begin does not depend on the phrase as long as it holds no 26, which
// would carry an attempt past a stored one; this one is in no book, so
// that the scan passes over plain bytes at once.
inline constexpr std::string_view hookScanPhrase{"\x01\x01", 2};

// Scans bytes, one whole book, to its end with context (a Context of
// context_hooks.h) and state, whose phrase it sets; the state's book name
// is the caller's. Blocks of blockSize, the search of level.
template <class Context>
void scanForHooks(std::string_view bytes, ScanState& state, Context& context, std::size_t blockSize,
                  SimdLevel level) {
    FileWriter discard(std::make_unique<hookscan_detail::DiscardSink>(), "none");
    discard.begin();
    ReferenceList list(discard);
    state.phrase = Text(hookScanPhrase);
    FileReader reader(std::make_unique<BytesSource>(bytes), "memory", blockSize);
    scanBook(state, reader, list, context, level);
}
