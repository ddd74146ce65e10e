#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/dos_error.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "files/write_queue.h"

#include "tests/support/dos_error_print.h"

namespace {

// A file held in memory that can be made to fail: the read that would
// pass failAt bytes reports failWith instead (an I/O error mid-file).
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string bytes, std::size_t failAt = std::string::npos,
                          DosError failWith = DosError::GeneralFailure, DosError closeWith = DosError::None)
        : bytes_(std::move(bytes)), failAt_(failAt), failWith_(failWith), closeWith_(closeWith) {}

    DosError read(std::uint8_t* into, std::size_t capacity, std::size_t& got) override {
        got = 0;
        std::size_t n = std::min(capacity, bytes_.size() - pos_);
        if (failAt_ != std::string::npos && pos_ + n > failAt_) return failWith_;
        std::memcpy(into, bytes_.data() + pos_, n);
        pos_ += n;
        got = n;
        return DosError::None;
    }
    DosError close() override { return closeWith_; }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    std::size_t failAt_;
    DosError failWith_;
    DosError closeWith_;
};

// What a sink saw, kept by the test after the writer has taken the sink.
struct SinkLog {
    std::string written;
    std::vector<std::size_t> writeSizes;  // of the writes stored
    int writeCalls = 0;
    std::atomic<int> callsSeen{0};  // writeCalls, for another thread to watch
    bool begun = false;
    bool closed = false;
};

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
        const int call = ++log_.writeCalls;
        if (beforeWrite) beforeWrite(call);
        log_.callsSeen = call;
        if (call == failingCall_) return failWith_;
        log_.written.append(reinterpret_cast<const char*>(bytes), size);
        log_.writeSizes.push_back(size);
        written_ += size;
        return DosError::None;
    }
    DosError close() override {
        log_.closed = true;
        return DosError::None;
    }
    DosError cutBack(std::uint64_t keep) override {
        if (keep < written_) log_.written.resize(log_.written.size() - static_cast<std::size_t>(written_ - keep));
        written_ = std::min<std::uint64_t>(written_, keep);
        return DosError::None;
    }

    // Called at each write, with its number, before it is made.
    std::function<void(int)> beforeWrite;

private:
    SinkLog& log_;
    std::uint64_t written_ = 0;
    int failingCall_;
    DosError failWith_;
    DosError beginWith_;
};

constexpr std::size_t blockSizes[] = {1, 2, 3, 7, FileReader::defaultBlockSize};

// Reads until the real end, as the scanner tells it from a stored 26.
std::string readToEnd(FileReader& reader) {
    std::string bytes;
    for (;;) {
        std::uint8_t b = reader.next();
        if (reader.exhausted()) {
            EXPECT_EQ(b, FileReader::endOfText);
            return bytes;
        }
        bytes += static_cast<char>(b);
    }
}

TEST(FileReader, YieldsTheFileThen26ForeverWithAnyBlockSize) {
    const std::string texts[] = {"", "a", "\x1a", "ab\x1a" "cd", "Rozdzia\x88 1\r\n1 Na pocz\xA5tku\r\n\x1a\x1a"};
    for (const std::string& text : texts) {
        for (std::size_t block : blockSizes) {
            SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes, block " + std::to_string(block));
            FileReader reader(std::make_unique<MemorySource>(text), "book", block);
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
            std::size_t take = std::min<std::size_t>(span.size(), 4);
            got.append(reinterpret_cast<const char*>(span.data()), take);
            reader.advance(take);
            std::uint8_t b = reader.next();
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
        FileReader reader(std::make_unique<MemorySource>("0123456789", failAt), "MAT.txt", block);
        std::string got;
        try {
            for (int i = 0; i < 20; ++i) got += static_cast<char>(reader.next());
            ADD_FAILURE() << "no failure reported";
        } catch (const DosFailure& failure) {
            EXPECT_EQ(failure.error, DosError::GeneralFailure);
            EXPECT_EQ(failure.place, "read MAT.txt");
        }
        // Whole blocks before the failing one were delivered, never a 26 in its place.
        EXPECT_EQ(got, std::string("0123456789").substr(0, failAt / block * block));
        EXPECT_FALSE(reader.exhausted());
    }
}

TEST(FileReader, FailedCloseThrows) {
    FileReader reader(std::make_unique<MemorySource>("a", std::string::npos, DosError::None, DosError::GeneralFailure),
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

// Writes through a queue: the same bytes reach the file as when each write is
// made at once, with any buffer size and however many buffers wait.
TEST(FileWriterQueued, WritesWhatAWriterWithoutQueueWrites) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += std::to_string(i * 7919) + " ";
    for (std::size_t bufferSize : {1u, 5u, 64u, 4096u}) {
        SCOPED_TRACE(bufferSize);
        SinkLog log;
        WriteQueue queue;
        FileWriter writer(std::make_unique<RecordingSink>(log), "list", bufferSize, &queue);
        for (std::size_t at = 0; at < text.size(); at += 13) writer.write(std::string_view(text).substr(at, 13));
        writer.close();
        EXPECT_EQ(log.written, text);
        EXPECT_TRUE(log.closed);
    }
}

// Ten writes of 4 bytes to each of two writers of 4-byte buffers, so that
// their flushes alternate: list 1, context 1, list 2, ...; then both closes.
// The failure thrown on the way, if any.
std::optional<DosFailure> writeAlternately(FileWriter& list, FileWriter& context) {
    try {
        for (int i = 0; i < 10; ++i) {
            list.write("L" + std::to_string(i) + "..");
            context.write("C" + std::to_string(i) + "..");
        }
        list.close();
        context.close();
    } catch (const DosFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

// A failed write stops every later one, of either file: each file then holds
// what it held when the failing write was handed over, as after a run that
// stopped at that write. The failure is thrown later, by the next flush of
// either writer or at a close, with the failing file's place. The same with
// the two files written by one thread and by a thread each.
TEST(FileWriterQueued, AFailedWriteDropsEveryLaterOneOfEitherFile) {
    for (int lanes : {1, 2}) {
        for (int failingCall : {1, 2, 5}) {
            SCOPED_TRACE("lanes " + std::to_string(lanes) + ", failing call " + std::to_string(failingCall));
            SinkLog listLog, contextLog;
            WriteQueue queue(lanes);
            std::optional<DosFailure> thrown;
            {
                FileWriter list(std::make_unique<RecordingSink>(listLog, failingCall), "list", 4, &queue);
                FileWriter context(std::make_unique<RecordingSink>(contextLog), "context", 4, &queue);
                thrown = writeAlternately(list, context);
            }
            ASSERT_TRUE(thrown.has_value());
            EXPECT_EQ(thrown->error, DosError::DiskFull);
            EXPECT_EQ(thrown->place, "write list");
            std::string listBefore, contextBefore;
            for (int i = 0; i + 1 < failingCall; ++i) listBefore += "L" + std::to_string(i) + "..";
            for (int i = 0; i + 1 < failingCall; ++i) contextBefore += "C" + std::to_string(i) + "..";
            EXPECT_EQ(listLog.written, listBefore);
            EXPECT_EQ(contextLog.written, contextBefore);
            EXPECT_EQ(listLog.writeCalls, failingCall);  // nothing after the failure was tried
            EXPECT_TRUE(listLog.closed && contextLog.closed);
        }
    }
}

// With a thread for each file, the context file's thread goes on while the
// list's second write is held up. When that write fails, the context
// file's writes handed over after it are taken back, and so is a failure of
// its own that came later in the order, even when it struck first.
TEST(FileWriterQueued, AFileThatWentOnIsCutBackToTheFirstFailure) {
    struct Case {
        const char* name;
        int contextFailingCall;  // 0: none
        int contextCallsBefore;  // the list's failing write waits for this many context writes
    };
    const Case cases[] = {
        {"the context file's writes went on", 0, 3},
        {"the context file failed later in the order, but first", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SinkLog listLog, contextLog;
        WriteQueue queue(2);
        ASSERT_EQ(queue.lanes(), 2u);
        std::optional<DosFailure> thrown;
        {
            auto listSink = std::make_unique<RecordingSink>(listLog, 2);
            listSink->beforeWrite = [&](int call) {
                if (call != 2) return;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (contextLog.callsSeen < c.contextCallsBefore && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            };
            FileWriter list(std::move(listSink), "list", 4, &queue);
            FileWriter context(std::make_unique<RecordingSink>(contextLog, c.contextFailingCall), "context", 4, &queue);
            thrown = writeAlternately(list, context);
        }
        EXPECT_GE(contextLog.writeCalls, c.contextCallsBefore);  // it did go on
        ASSERT_TRUE(thrown.has_value());
        EXPECT_EQ(thrown->place, "write list");
        EXPECT_EQ(listLog.written, "L0..");
        EXPECT_EQ(contextLog.written, "C0..");
    }
}

// Pieces laid out by the writing thread reach the file as the same bytes
// written at once, in writes of the same sizes; what a piece is made from
// may be let go by its owner as soon as it is handed over. Pieces from more
// owners than a block holds on to are laid out at once.
TEST(FileWriterDeferred, PiecesReachTheFileAsTheirBytesWrittenAtOnce) {
    // A made-up maker: the letters from 'a' + state on, repeating every 7.
    const DeferredBytes::LayOut letters = [](const DeferredBytes& piece, std::uint8_t* out) {
        for (std::size_t i = 0; i < piece.size; ++i)
            out[i] = static_cast<std::uint8_t>('a' + (piece.state + piece.skip + i) % 7);
    };
    for (int lanes : {0, 1, 2}) {
        for (std::size_t bufferSize : {1u, 5u, 64u, 4096u}) {
            SCOPED_TRACE("lanes " + std::to_string(lanes) + ", buffer " + std::to_string(bufferSize));
            std::mt19937 random(static_cast<unsigned>(bufferSize * 3 + lanes));
            std::optional<WriteQueue> queue;
            if (lanes > 0) queue.emplace(lanes);
            SinkLog deferredLog, plainLog;
            FileWriter deferred(std::make_unique<RecordingSink>(deferredLog), "deferred", bufferSize,
                                queue ? &*queue : nullptr);
            FileWriter plain(std::make_unique<RecordingSink>(plainLog), "plain", bufferSize);
            for (int step = 0; step < 400; ++step) {
                const std::size_t size = random() % (2 * bufferSize + 3);
                const std::size_t skip = random() % 20;
                switch (random() % 3) {
                    case 0: {
                        std::string bytes(size, static_cast<char>('A' + step % 26));
                        deferred.write(bytes);
                        plain.write(bytes);
                        break;
                    }
                    case 1: {
                        auto owner = std::make_shared<std::string>(skip + size, '?');
                        for (std::size_t i = 0; i < owner->size(); ++i) (*owner)[i] = static_cast<char>('0' + (step + i) % 10);
                        const auto* from = reinterpret_cast<const std::uint8_t*>(owner->data());
                        deferred.writeDeferred({nullptr, from, skip, size}, owner);
                        plain.write(owner->substr(skip, size));
                        break;
                    }
                    default: {
                        const auto state = static_cast<std::uint32_t>(random() % 7);
                        const DeferredBytes piece{letters, nullptr, skip, size, state};
                        deferred.writeDeferred(piece, std::make_shared<int>(step));
                        std::string bytes(size, ' ');
                        piece.layOutAt(reinterpret_cast<std::uint8_t*>(bytes.data()));
                        plain.write(bytes);
                        break;
                    }
                }
            }
            deferred.close();
            plain.close();
            EXPECT_EQ(deferredLog.written, plainLog.written);
            EXPECT_EQ(deferredLog.writeSizes, plainLog.writeSizes);
        }
    }
}

}  // namespace
