/*
 * Runs the buffered reader and writer against in-memory sources and sinks, with block sizes and
 * failure points picked so that refills, flushes and errors fall at known bytes. The reader tests
 * pull bytes through next() or through buffered() with advance(), and tell a stored 26 from the
 * real end by asking exhausted() after the call. The writer tests hand a recording sink to the
 * writer and look afterwards at a log they own themselves. The writer expects begin(), then
 * writes, then close(), and failures surface as DosFailure with an error number and a place. The
 * last test appends to a real file in a scratch directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/dos_error.h"
#include "files/dos_file_system.h"
#include "files/file_reader.h"
#include "files/file_writer.h"

#include "tests/support/dos_error_print.h"
#include "tests/support/memory_streams.h"
#include "tests/support/scratch_dir.h"

namespace {

// What a sink saw, kept by the test after the writer has taken the sink.
struct SinkLog {
    // Bytes of the successful writes in order; a write that fails adds nothing here.
    std::string written;
    std::vector<std::size_t> writeSizes;  // of the writes stored
    // Counts failing calls too, so it can be larger than writeSizes.size().
    int writeCalls = 0;
    bool begun = false;
    bool closed = false;
};

// Keeps only a reference to the log, so the log must be declared before the writer that owns the
// sink and outlive it.
class RecordingSink : public ByteSink {
public:
    // The write call number failingCall (from 1) fails with failWith.
    explicit RecordingSink(SinkLog& log, int failingCall = 0, DosError failWith = DosError::DiskFull,
                           DosError beginWith = DosError::None)
        : log_(log), failingCall_(failingCall), failWith_(failWith), beginWith_(beginWith) {}

    DosError begin() override {
        log_.begun = true;
        return beginWith_;
    }
    DosError write(const std::uint8_t* bytes, std::size_t size) override {
        // Counted before the comparison, so the first call is 1 and the default failingCall of 0
        // never matches.
        const int call = ++log_.writeCalls;
        // Only the one call fails; a later write would be stored again.
        if (call == failingCall_) return failWith_;
        log_.written.append(reinterpret_cast<const char*>(bytes), size);
        log_.writeSizes.push_back(size);
        return DosError::None;
    }
    DosError close() override {
        log_.closed = true;
        return DosError::None;
    }

private:
    SinkLog& log_;
    int failingCall_;
    DosError failWith_;
    DosError beginWith_;
};

// At block 1 the reader must refill for each byte; 2, 3 and 7 make texts straddle block borders at
// different places.
constexpr std::size_t blockSizes[] = {1, 2, 3, 7, FileReader::defaultBlockSize};

// Reads until the real end, as the scanner tells it from a stored 26.
std::string readToEnd(FileReader& reader) {
    std::string bytes;
    for (;;) {
        // next() has to come before exhausted(): the end shows only once a call has found no
        // further byte, and the 26 returned by that call is not part of the text.
        std::uint8_t b = reader.next();
        if (reader.exhausted()) {
            EXPECT_EQ(b, FileReader::endOfText);
            return bytes;
        }
        bytes += static_cast<char>(b);
    }
}

TEST(FileReader, YieldsTheFileThen26ForeverWithAnyBlockSize) {
    // The literal is split after \x1a because a hex escape swallows all hex digits that follow,
    // and c and d are hex digits.
    const std::string texts[] = {"", "a", "\x1a", "ab\x1a" "cd", "Rozdzia\x88 1\r\n1 Na pocz\xA5tku\r\n\x1a\x1a"};
    for (const std::string& text : texts) {
        for (std::size_t block : blockSizes) {
            SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes, block " + std::to_string(block));
            FileReader reader(std::make_unique<MemorySource>(text), "book", block);
            // Before the first next() a text with bytes must not look exhausted; for the empty
            // text either answer is accepted.
            EXPECT_FALSE(reader.exhausted() && !text.empty());
            EXPECT_EQ(readToEnd(reader), text);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(reader.next(), FileReader::endOfText);
                EXPECT_TRUE(reader.exhausted());
            }
            EXPECT_TRUE(reader.buffered().empty());
            reader.close();
        }
    }
}

// With "x\x1a" the second next() gives the stored 26 and the third gives the end mark: the same
// value, told apart only by exhausted().
TEST(FileReader, StoredEndMarkIsNotTheEnd) {
    for (std::size_t block : blockSizes) {
        SCOPED_TRACE(block);
        FileReader reader(std::make_unique<MemorySource>("x\x1a"), "book", block);
        EXPECT_EQ(reader.next(), 'x');
        EXPECT_EQ(reader.next(), FileReader::endOfText);
        EXPECT_FALSE(reader.exhausted());
        EXPECT_EQ(reader.next(), FileReader::endOfText);
        EXPECT_TRUE(reader.exhausted());
    }
}

TEST(FileReader, BufferedAndAdvanceTakeTheSameBytesAsNext) {
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t block : blockSizes) {
        SCOPED_TRACE(block);
        FileReader reader(std::make_unique<MemorySource>(text), "book", block);
        std::string got;
        for (;;) {
            auto span = reader.buffered();
            // At most 4 bytes go through advance(), so larger spans are left partly used for
            // next() to continue from. An empty span gives advance(0), and next() still moves the
            // loop on.
            std::size_t take = std::min<std::size_t>(span.size(), 4);
            got.append(reinterpret_cast<const char*>(span.data()), take);
            reader.advance(take);
            std::uint8_t b = reader.next();
            // Leaves before the append, so the final 26 does not get into the result.
            if (reader.exhausted()) break;
            got += static_cast<char>(b);
        }
        EXPECT_EQ(got, text);
    }
}

TEST(FileReader, FailedReadMidFileThrowsItsNumber) {
    for (std::size_t block : blockSizes) {
        SCOPED_TRACE(block);
        const std::size_t failAt = 5;
        FileReader reader(std::make_unique<MemorySource>("0123456789", std::string_view::npos, failAt), "MAT.txt", block);
        std::string got;
        try {
            // Twenty calls go beyond the ten bytes, so a reader that swallowed the failure would
            // finish the loop and be reported below.
            for (int i = 0; i < 20; ++i) got += static_cast<char>(reader.next());
            ADD_FAILURE() << "no failure reported";
        } catch (const DosFailure& failure) {
            EXPECT_EQ(failure.error, DosError::GeneralFailure);
            EXPECT_EQ(failure.place, "read MAT.txt");
        }
        // Whole blocks before the failing one were delivered, never a 26 in its place.
        EXPECT_EQ(got, std::string("0123456789").substr(0, failAt / block * block));
        // A failed read is not the end of the file, and must not be taken for it.
        EXPECT_FALSE(reader.exhausted());
    }
}

TEST(FileReader, FailedCloseThrows) {
    FileReader reader(std::make_unique<MemorySource>("a", std::string_view::npos, std::string_view::npos,
                                                    DosError::None, DosError::GeneralFailure),
                      "MAT.txt", 4);
    try {
        reader.close();
        ADD_FAILURE() << "no failure reported";
    } catch (const DosFailure& failure) {
        EXPECT_EQ(failure.error, DosError::GeneralFailure);
        EXPECT_EQ(failure.place, "close MAT.txt");
    }
}

TEST(FileWriter, HoldsOutputUntilTheBufferFillsOrClose) {
    SinkLog log;
    FileWriter writer(std::make_unique<RecordingSink>(log), "list", 4);
    writer.begin();
    EXPECT_TRUE(log.begun);
    writer.write("abc");
    EXPECT_EQ(log.written, "");
    // Three bytes are waiting, so this makes nine: "abcd" and "efgh" go out, and "i" stays behind
    // until close().
    writer.write("defghi");  // fills the buffer twice over
    EXPECT_EQ(log.written, "abcdefgh");
    writer.write("");
    writer.close();
    EXPECT_EQ(log.written, "abcdefghi");
    EXPECT_TRUE(log.closed);
    writer.close();  // a second close does nothing
    EXPECT_EQ(log.written, "abcdefghi");
}

TEST(FileWriter, DestroyedWithoutCloseDropsBufferedOutput) {
    SinkLog log;
    {
        FileWriter writer(std::make_unique<RecordingSink>(log), "list", 8);
        writer.begin();
        // Twelve bytes into a buffer of eight: the first eight go out when it fills, and "89AB" is
        // lost with the writer.
        writer.write("0123456789AB");
    }
    EXPECT_EQ(log.written, "01234567");
    EXPECT_TRUE(log.closed);  // the descriptor is released all the same
}

TEST(FileWriter, FailuresThrowTheirNumber) {
    struct Case {
        const char* name;
        int failingCall;
        DosError failWith;
        DosError beginWith;
        const char* place;
    } cases[] = {
        {"disk full on the first flush", 1, DosError::DiskFull, DosError::None, "write list"},
        {"device error on a later flush", 2, DosError::DriveNotReady, DosError::None, "write list"},
        {"write-protected at close", 3, DosError::WriteProtected, DosError::None, "write list"},
        {"the append cut fails", 0, DosError::None, DosError::GeneralFailure, "open list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SinkLog log;
        FileWriter writer(std::make_unique<RecordingSink>(log, c.failingCall, c.failWith, c.beginWith), "list", 4);
        // A failingCall of 0 marks the case in which begin() fails instead of a write.
        DosError expected = c.failingCall != 0 ? c.failWith : c.beginWith;
        try {
            writer.begin();
            writer.write("0123456789");  // two flushes on the way, the third at close
            writer.close();
            ADD_FAILURE() << "no failure reported";
        } catch (const DosFailure& failure) {
            EXPECT_EQ(failure.error, expected);
            EXPECT_EQ(failure.place, c.place);
        }
    }
}

// A file opened for appending is changed from begin() on, not before: a
// write that comes first is a broken precondition, and it stops the program
// before the file is touched (the one-byte buffer would hand the bytes on at
// once). Then begin() cuts the file at its end mark, and the write follows.
TEST(FileWriterDeathTest, AnAppendSinkWrittenBeforeBeginStopsWithTheFileUnchanged) {
#ifdef NDEBUG
    // Without assertions the early write would not stop the program, so there would be no death to
    // expect.
    GTEST_SKIP() << "assertions are off in this build";
#else
    ScratchDir dir;
    const std::string before = "block\r\n\x1a";
    dir.writeFile("LIST.DAT", before);
    DosFileSystem files(dir.path().string());
    std::unique_ptr<ByteSink> sink;
    // The name is given in lower case on purpose of the lookup: it must find LIST.DAT whatever the
    // case.
    ASSERT_EQ(files.openAppend("list.dat", sink), DosError::None);
    FileWriter writer(std::move(sink), "list", 1);
    // The statement runs in a child process, so this process's writer has still written nothing
    // and can go on with begin() below. A byte written by the child would show in the real file.
    EXPECT_DEATH(writer.write("NEW"), "begin\\(\\) comes before the first write");
    EXPECT_EQ(dir.readFile("LIST.DAT"), before);
    writer.begin();
    writer.write("NEW");
    writer.close();
    EXPECT_EQ(dir.readFile("LIST.DAT"), "block\r\nNEW");
#endif
}

}  // namespace
