#pragma once
// The property every reader's fuzz target checks: a source is either
// refused, or it gives book files in which --check finds no fault and the
// verse reader finds every verse written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "import/book_check.h"
#include "import/importer.h"
#include "import/readers.h"
#include "search/verse_reader.h"
#include "tests/support/memory_streams.h"

namespace importfuzz {

using Reader = void (*)(ByteSource&, const std::string&, VerseSink&);

inline void importAndCheck(Reader reader, const std::uint8_t* data, std::size_t size) {
    // Served in blocks of an odd size, so that a block edge falls inside
    // lines, tags and UTF-8 sequences.
    MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size), 61);
    Importer importer({});
    ImportedBooks books;
    try {
        reader(source, "fuzz", importer);
        books = importer.finish("fuzz");
    } catch (const ImportRefused& refusal) {
        FUZZ_CHECK(!refusal.message.empty());
        // The importer refuses a book file that --check would fault; only
        // a guess at the character set may be the cause, never the layout.
        if (refusal.place.line == 0 && refusal.message.rfind("its book file would not pass --check", 0) == 0)
            FUZZ_CHECK(refusal.message.find("bytes where code page 852 belongs") != std::string::npos);
        return;
    }
    std::uint64_t versesRead = 0;
    for (const auto& file : books.files) {
        if (!file) continue;
        for (const CheckFinding& finding : checkBook(*file, "fuzz.txt")) FUZZ_CHECK(finding.warning);
        for (const BookUnit& unit : readBook(*file).units)
            versesRead += unit.kind == BookUnit::Kind::Verse && !unit.chapter.empty() ? 1 : 0;
    }
    FUZZ_CHECK(versesRead == books.verses);
}

}  // namespace importfuzz
