// A source of any size is read in bounded memory: each reader over 32 MB of
// verses keeps no more than a few MB allocated at any verse.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "import/readers.h"
#include "tests/import/reader_support.h"
#include "tests/support/build_kind.h"

namespace {

// Serves head, then body count (>= 1) times, then tail, never holding more than one of them.
class RepeatingSource : public ByteSource {
public:
    // The count is not checked here, so the caller must pass at least 1: read lowers it before
    // testing it, and a zero would wrap round.
    RepeatingSource(std::string head, std::string body, std::size_t count, std::string tail)
        : parts_{std::move(head), std::move(body), std::move(tail)}, left_(count) {}

    // Fills the buffer across part boundaries, so a short result, down to got = 0, comes once all
    // parts are served. An empty head or tail copies nothing and is stepped over in the same loop.
    DosError read(std::uint8_t* into, std::size_t capacity, std::size_t& got) override {
        got = 0;
        while (got < capacity && part_ < 3) {
            const std::string& p = parts_[part_];
            std::size_t n = std::min(capacity - got, p.size() - pos_);
            std::memcpy(into + got, p.data() + pos_, n);
            got += n;
            pos_ += n;
            if (pos_ == p.size()) {
                pos_ = 0;
                // The order of the test matters: left_ drops at the end of a body, not of the
                // head. With a count of 2 the first end leaves 1 and repeats, the second leaves 0
                // and moves on to the tail.
                if (part_ == 1 && --left_ > 0) continue;  // the body once more
                ++part_;
            }
        }
        return DosError::None;
    }
    DosError close() override { return DosError::None; }

private:
    std::string parts_[3];
    std::size_t left_;
    // 0 head, 1 body, 2 tail; 3 means everything has been served.
    std::size_t part_ = 0;
    std::size_t pos_ = 0;
};

// Bytes allocated now, those of large blocks (mapped apart) among them.
std::size_t allocated() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

class PeakSink : public VerseSink {
public:
    // Measures while the reader is still inside its call, and keeps nothing of the record, so
    // growth comes from the reader.
    void verse(VerseRecord&&) override {
        ++verses;
        peak = std::max(peak, allocated());
    }
    void notice(const SourcePlace&, std::string) override {}
    void colophon(const SourcePlace&) override {}

    std::size_t verses = 0;
    std::size_t peak = 0;
};

TEST(BoundedMemory, EachReaderHoldsLittleOfALargeSource) {
    if (sanitizedBuild) GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
    // The literals break after \xB3 because a hex escape takes in all hex digits that follow, and
    // the b and a of the next letters would count as such.
    const std::string words =
        "Ksi\xC4\x99ga rodu Jezusa Chrystusa, syna Dawidowego, syna Abrahamowego, a Abraham sp\xC5\x82odzi\xC5\x82 "
        "Izaaka, a Izaak sp\xC5\x82odzi\xC5\x82 Jak\xC3\xB3" "ba, a Jak\xC3\xB3" "b sp\xC5\x82odzi\xC5\x82 Jud\xC4\x99";
    struct Case {
        const char* name;
        Reader reader;
        std::string head, body, tail;
    } cases[] = {
        {"imp", readImp, "", "$$$Matthew 1:1\n<w lemma=\"strong:G976\">" + words + "</w>\n$$$Matthew 1:2\n" + words + "\n", ""},
        {"csv", readCsv, "Book,Chapter,Verse,Text\n", "Matt,1,1,\"" + words + "\"\n", ""},
        {"osis", readOsis, "<osis><osisText><div type=\"book\" osisID=\"Matt\">",
         "<verse osisID=\"Matt.1.1\"><w lemma=\"strong:G976\">" + words + "</w><note>1</note></verse>\n",
         "</div></osisText></osis>\n"},
        {"usfm", readUsfm, "\\id MAT\n\\c 1\n", "\\v 1 \\w " + words + "|strong=\"G976\"\\w*\\f + 1\\f*\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 32 MB is 33554432 bytes, so a body of 400 bytes would be repeated 83886 times.
        std::size_t count = (32u << 20) / c.body.size();
        RepeatingSource source(c.head, c.body, count, c.tail);
        PeakSink sink;
        // Taken after the source is built, so its own strings fall out of the difference.
        std::size_t before = allocated();
        c.reader(source, "big", sink);
        // At least, not equal: the imp body holds two verses, the others one.
        EXPECT_GE(sink.verses, count);
        // Sizes are unsigned, so the smaller of the two is subtracted: a peak below the starting
        // level gives 0, not a huge number.
        EXPECT_LT(sink.peak - std::min(sink.peak, before), std::size_t{4} << 20);
    }
}

}  // namespace
