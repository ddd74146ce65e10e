#pragma once
// The books of a run scanned side by side by worker threads, handed to the
// calling thread one book at a time in the order of the book table.
//
// A worker does everything a book's turn does to its file (the existence
// test, the open, the reads, the close) and scans it into a bounded record
// of what it would write: the hits, one run for each verse (ReferenceList::Layout::Runs), and the
// context file's verse records, in the order the scan produced them. The
// calling thread alone touches the console and the result files: it replays
// each book's record into the two FileWriters (see replay()), so line
// breaks, the count and every write come out as in a scan of one book after
// another. A failure found in a book is handed over at the point of that
// book's record where it struck.
//
// Memory is bounded (see Limits): the books ahead of the one the calling
// thread takes from hold at most poolChunks chunks together, and that book
// up to ownChunks besides. A worker that finds no room puts its chunk in its
// book's spill file, when one can be made, and goes on; else it waits until
// the calling thread takes a chunk or moves on to the next book. So workers
// go on to later books however far behind the calling thread is.
//
// The first books (Request::leadBooks) are left to the calling thread, which
// scans them straight into the result files meanwhile. A worker with no book
// left reads spilled chunks back into the pool ahead of the calling thread,
// and closes the spill files of the books taken.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files/file_services.h"
#include "files/spill_file.h"
#include "search/book_table.h"
#include "search/scan_state.h"

class FileWriter;
class ReferenceList;

// The worker count for this machine: 0 (scan in the calling thread) on a
// single core.
int defaultScanWorkers();

// What a parallel scan may hold in memory; small values are for tests.
struct ParallelScanLimits {
    std::size_t chunkBytes = 128 * 1024;  // a chunk is handed over once it holds this much
    std::size_t poolChunks = 40;          // queued chunks of all books together
    std::size_t ownChunks = 2;            // the book being taken may queue these beyond the pool
    std::string spillDirectory;           // where spill files are made; empty: none
};

class ParallelScan {
public:
    // What every book's scan shares: the phrase, the chapter marker, and
    // whether the context file's records are made.
    struct Request {
        Text phrase;
        Text chapterMarker;
        bool withContext = false;
        // The first books, which the calling thread scans itself: nothing
        // waits to begin them, and their results need no record.
        std::size_t leadBooks = 0;
    };

    // How a book's turn starts, once its worker has tested the file.
    enum class Start { Missing, FindFailed, Present };

    // The tags of a record chunk: [tag][4-byte size][bytes], repeated.
    enum class Part : std::uint8_t { References = 1, Context = 2 };
    // A chunk's bytes. Growing it leaves the new bytes unfilled: each is
    // written before it is read (a chunk read back from a spill file is
    // grown to its size and read into).
    template <class T>
    struct UnfilledAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnfilledAllocator<U>;
        };
        template <class U>
        void construct(U* at) noexcept {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Args>
        void construct(U* at, Args&&... args) {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using Chunk = std::vector<std::uint8_t, UnfilledAllocator<std::uint8_t>>;

    using Limits = ParallelScanLimits;

    // Starts the workers (workers >= 1, or as many as can be started) on the
    // books of table, in order. Throws std::system_error when none can be.
    ParallelScan(const BookTable& table, Request request, FileServices& files, int workers, Limits limits = {});
    // Stops the workers and waits for them: books not yet taken are dropped.
    ~ParallelScan();
    ParallelScan(const ParallelScan&) = delete;
    ParallelScan& operator=(const ParallelScan&) = delete;

    // The calling thread's side, book k = leadBooks, leadBooks + 1, ... in
    // order; for a lead book, finish() alone.
    // Waits for book k's existence test. FindFailed: failure(k) rethrows it.
    Start start(std::size_t k);
    // Waits for the next chunk of book k's record; false once the record is
    // complete and every chunk taken. The chunk given last time is reused
    // when nothing else holds it.
    bool take(std::size_t k, std::shared_ptr<Chunk>& chunk);
    // After take() gave false: rethrows what stopped book k's scan, if anything.
    void rethrowFailure(std::size_t k);
    // Done with book k: its worker's place goes to a later book.
    void finish(std::size_t k);

    // Writes one chunk of a book's record to the result files: the references
    // to references, counted in state as ReferenceList::place() counts them,
    // the context records to context (null in the short edition). Each file
    // is given a piece of the chunk for each of its blocks that the chunk
    // reaches, and lays out the bytes from it when it writes the block; its
    // blocks are handed over at the same points as in a scan of one book
    // after another.
    static void replay(const std::shared_ptr<const Chunk>& chunk, ScanState& state, FileWriter& references,
                       FileWriter* context);

private:
    // A worker's record of one book: chunks of tagged parts (see Part).
    class Record;
    class RecordSink;
    class StoppableSource;

    struct Book {
        bool started = false;     // the existence test is done
        Start start = Start::Present;
        bool complete = false;    // the worker put its last chunk
        std::exception_ptr failure;
        // A chunk in memory, or the place of one in the spill file.
        struct Queued {
            Chunk bytes;
            std::uint64_t spillOffset = 0;
            std::size_t spillSize = 0;  // 0: in memory
            // A worker with no book left reads it back into memory now.
            bool loading = false;
            bool readFailed = false;    // that read failed: the calling thread reports it
        };
        std::deque<Queued> chunks;
        // Counted from the book's first chunk: those taken, and those before
        // loadFrom need no reading back.
        std::size_t taken = 0;
        std::size_t loadFrom = 0;
        std::unique_ptr<SpillFile> spill;  // made by the worker at its first spill
        bool spillFailed = false;
        // The book's worker waits here for room, and is woken alone: by a
        // chunk taken from its book, by its book's turn, or by room in the
        // pool when it is the first book waiting.
        std::condition_variable room;
        bool workerWaits = false;
    };
    static constexpr std::size_t nobody = static_cast<std::size_t>(-1);

    void stop();
    void work();
    void scanOne(std::size_t k);
    // Worker side: waits for room for a chunk of book k's record, puts it,
    // and returns an empty chunk to fill next (one the calling thread is done
    // with, if any). Throws Abandoned when the scan is stopped.
    Chunk put(std::size_t k, Chunk&& chunk);
    // Under the lock: a chunk the calling thread is done with, else an empty one.
    Chunk spareChunk();
    // Under the lock, after a chunk was taken from book k or its turn came:
    // wakes the one worker that may now go on.
    void wakeWorker(std::size_t k);
    void setStart(std::size_t k, Start start, std::exception_ptr failure);
    void complete(std::size_t k, std::exception_ptr failure);
    // Under the lock: wakes the calling thread if it waits for book k.
    void wakeCaller(std::size_t k);
    // The calling thread, under the lock: waits for book k until done().
    void waitFor(std::size_t k, std::unique_lock<std::mutex>& lock, const std::function<bool()>& done);
    // Under the lock: the first chunk, of the book being taken or a later
    // one, that is in a spill file and may be read back into the pool now.
    Book::Queued* chunkToLoad(std::size_t& k);
    // A worker with no book left: reads chunk (of book k) back into memory.
    void load(std::unique_lock<std::mutex>& lock, std::size_t k, Book::Queued& chunk);

    const BookTable& table_;
    const Request request_;
    FileServices& files_;
    const Limits limits_;

    std::mutex mutex_;
    std::condition_variable ready_;   // the calling thread waits: a book started, a chunk came
    std::size_t waitingFor_ = nobody;  // the book the calling thread waits for
    std::atomic<std::uint64_t> news_{0};  // counts wakeCaller(): the calling thread watches it
    std::size_t queued_ = 0;          // chunks put in memory and not yet taken, all books
    // Chunks the calling thread is done with, for the workers to fill again.
    std::vector<Chunk> spares_;
    std::vector<Book> books_;
    std::size_t next_ = 0;       // the next book a worker takes
    std::size_t finished_ = 0;   // books the calling thread is done with
    std::atomic<bool> stopping_{false};  // also read by the workers' reads, unlocked
    // The spill files of books taken, for a worker with no book left to close.
    std::vector<std::unique_ptr<SpillFile>> spent_;
    // Workers with no book left wait here for spent files and chunks to read back.
    std::condition_variable idle_;
    std::size_t idleWorkers_ = 0;
    std::vector<std::thread> workers_;
    std::condition_variable begin_;  // the workers wait for the others' start
    bool workersStarted_ = false;
};
