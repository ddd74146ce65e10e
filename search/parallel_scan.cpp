#include "search/parallel_scan.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "common/dos_error.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "search/book_scan.h"
#include "search/book_scanner.h"
#include "search/reference_list.h"
#include "search/verse_context.h"

namespace {

// More would only add books waiting in memory: the longest books bound the time.
constexpr unsigned maxWorkers = 8;
constexpr auto spinTime = std::chrono::microseconds(200);
// A worker's writers hand their bytes to the record in parts of at most this.
// The references' writer is given only whole runs, and its parts are whole
// buffers or what the last one holds: so each part holds whole ones.
constexpr std::size_t writerBytes = 16 * 1024;
constexpr std::size_t referenceWriterBytes = 1024 * ReferenceList::runBytes;
constexpr std::size_t partHeader = 5;
// Chunks kept for reuse: a fresh one costs its pages' first touch.
constexpr std::size_t maxSpares = 8;

// Thrown in a worker when the scan is stopped; never leaves the worker.
struct Abandoned {};

}  // namespace

int defaultScanWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores <= 1) return 0;
    return static_cast<int>(std::min(cores, maxWorkers));
}

class ParallelScan::Record {
public:
    Record(ParallelScan& scan, std::size_t k) : scan_(scan), k_(k) { chunk_.reserve(scan_.limits_.chunkBytes); }

    void append(Part part, const std::uint8_t* bytes, std::size_t size) {
        if (!chunk_.empty() && chunk_.size() + partHeader + size > scan_.limits_.chunkBytes) handOver();
        const auto n = static_cast<std::uint32_t>(size);
        const std::size_t at = chunk_.size();
        chunk_.resize(at + partHeader + size);
        chunk_[at] = static_cast<std::uint8_t>(part);
        std::memcpy(chunk_.data() + at + 1, &n, sizeof n);
        std::memcpy(chunk_.data() + at + partHeader, bytes, size);
    }
    void handOver() {
        if (chunk_.empty()) return;
        chunk_ = scan_.put(k_, std::move(chunk_));
        if (chunk_.capacity() == 0) chunk_.reserve(scan_.limits_.chunkBytes);
    }

private:
    ParallelScan& scan_;
    std::size_t k_;
    Chunk chunk_;
};

class ParallelScan::RecordSink : public ByteSink {
public:
    RecordSink(Record& record, Part part) : record_(record), part_(part) {}
    DosError write(const std::uint8_t* bytes, std::size_t size) override {
        record_.append(part_, bytes, size);
        return DosError::None;
    }
    DosError close() override { return DosError::None; }

private:
    Record& record_;
    Part part_;
};

// A book's source that gives up once the scan is stopped, so that a worker
// in a long book without hits does not hold up the end of the run.
class ParallelScan::StoppableSource : public ByteSource {
public:
    StoppableSource(std::unique_ptr<ByteSource> source, const std::atomic<bool>& stopping)
        : source_(std::move(source)), stopping_(stopping) {}
    DosError read(std::uint8_t* into, std::size_t capacity, std::size_t& got) override {
        if (stopping_.load(std::memory_order_relaxed)) throw Abandoned{};
        return source_->read(into, capacity, got);
    }
    DosError close() override { return source_->close(); }

private:
    std::unique_ptr<ByteSource> source_;
    const std::atomic<bool>& stopping_;
};

namespace {

// The verse context of a worker, with its two writers kept in step: the
// references of a verse's hits are handed to the record before the verse's
// context record, and the context record at once, so that the record holds
// the writes to the two files in the order the scan made them.
class OrderedContext {
public:
    OrderedContext(VerseContext& verses, ReferenceList& list, FileWriter& references, FileWriter& context)
        : verses_(verses), list_(list), references_(references), context_(context) {}

    void resume(const std::uint8_t* at) { verses_.resume(at); }
    void captureMarker(std::uint8_t ch, const std::uint8_t* after) { verses_.captureMarker(ch, after); }
    void blockEnds(const std::uint8_t* end) { verses_.blockEnds(end); }
    void blockBegins(const std::uint8_t* start, bool atEnd) { verses_.blockBegins(start, atEnd); }
    void verseBoundary(ScanState& state, const std::uint8_t* at) {
        const bool record = state.pending;
        if (record) handOverReferences();
        verses_.verseBoundary(state, at);
        if (record) context_.flush();
    }
    // A book's end closes its last verse as a verse boundary does.
    void endOfBook(ScanState& state, const std::uint8_t* at) { verseBoundary(state, at); }

private:
    void handOverReferences() {
        list_.endRun();
        references_.flush();
    }

    VerseContext& verses_;
    ReferenceList& list_;
    FileWriter& references_;
    FileWriter& context_;
};

}  // namespace

ParallelScan::ParallelScan(const BookTable& table, Request request, FileServices& files, int workers, Limits limits)
    : table_(table),
      request_(std::move(request)),
      files_(files),
      limits_(limits),
      books_(table.size()),
      next_(std::min(request_.leadBooks, table.size())) {
    // Fewer workers than asked for do the same work: only when not one can
    // be started (a limit on processes, or on memory) does the scan fail,
    // before any book is touched. The workers begin once all are started: a
    // thread's start waits for the address space, which running threads
    // keep busy (a millisecond and more each, against some 40 microseconds).
    for (int i = 0; i < std::max(workers, 1); ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            if (workers_.empty()) throw;
            break;
        }
    }
    {
        std::lock_guard lock(mutex_);
        workersStarted_ = true;
    }
    begin_.notify_all();
}

ParallelScan::~ParallelScan() { stop(); }

void ParallelScan::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Book& book : books_) book.room.notify_all();
    }
    ready_.notify_all();
    idle_.notify_all();
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
}

void ParallelScan::work() {
    {
        std::unique_lock lock(mutex_);
        begin_.wait(lock, [&] { return workersStarted_; });
    }
    for (;;) {
        std::unique_ptr<SpillFile> spent;
        std::size_t k = 0;
        {
            std::unique_lock lock(mutex_);
            if (next_ >= books_.size()) {
                // No book left: the worker reads spilled chunks back into the
                // pool ahead of the calling thread, and closes the spill files
                // of the books taken, as freeing their pages is long.
                Book::Queued* chunk = nullptr;
                ++idleWorkers_;
                idle_.wait(lock, [&] { return stopping_ || !spent_.empty() || (chunk = chunkToLoad(k)) != nullptr; });
                --idleWorkers_;
                if (stopping_ && spent_.empty()) return;
                if (chunk != nullptr && !stopping_) {
                    load(lock, k, *chunk);
                    continue;
                }
                if (spent_.empty()) continue;
                spent = std::move(spent_.back());
                spent_.pop_back();
            } else {
                if (stopping_) return;
                k = next_++;
            }
        }
        if (spent) continue;  // closed here, out of the lock
        scanOne(k);
    }
}

ParallelScan::Book::Queued* ParallelScan::chunkToLoad(std::size_t& k) {
    if (queued_ >= limits_.poolChunks) return nullptr;
    for (std::size_t j = finished_; j < books_.size(); ++j) {
        Book& book = books_[j];
        book.loadFrom = std::max(book.loadFrom, book.taken);
        for (; book.loadFrom - book.taken < book.chunks.size(); ++book.loadFrom) {
            Book::Queued& chunk = book.chunks[book.loadFrom - book.taken];
            if (chunk.spillSize != 0 && !chunk.loading && !chunk.readFailed) {
                k = j;
                return &chunk;
            }
        }
    }
    return nullptr;
}

// The chunk stays where it is in its book's queue: the calling thread takes
// none while it is loading, and a queue's other changes leave it in place.
void ParallelScan::load(std::unique_lock<std::mutex>& lock, std::size_t k, Book::Queued& chunk) {
    chunk.loading = true;
    ++queued_;
    Chunk bytes = spareChunk();
    SpillFile& spill = *books_[k].spill;
    lock.unlock();
    bytes.resize(chunk.spillSize);
    const bool read = spill.readAt(chunk.spillOffset, bytes.data(), chunk.spillSize);
    lock.lock();
    chunk.loading = false;
    if (read) {
        chunk.bytes = std::move(bytes);
        chunk.spillSize = 0;
    } else {
        chunk.readFailed = true;
        --queued_;
    }
    wakeCaller(k);
}

void ParallelScan::scanOne(std::size_t k) {
    const Text bookPath = concat({table_[k], ".txt"});
    try {
        bool present = false;
        try {
            present = fileExists(files_, bookPath);
        } catch (...) {
            return setStart(k, Start::FindFailed, std::current_exception());
        }
        if (!present) return setStart(k, Start::Missing, nullptr);
        setStart(k, Start::Present, nullptr);

        Record record(*this, k);
        FileWriter references(std::make_unique<RecordSink>(record, Part::References), "", referenceWriterBytes);
        ReferenceList list(references, ReferenceList::Layout::Runs);
        std::optional<FileWriter> context;
        if (request_.withContext)
            context.emplace(std::make_unique<RecordSink>(record, Part::Context), "", writerBytes);
        std::exception_ptr failure;
        try {
            FileReader book(std::make_unique<StoppableSource>(openForReading(files_, bookPath), stopping_),
                            bookPath.str());
            ScanState state;
            state.phrase = request_.phrase;
            state.chapterMarker = request_.chapterMarker;
            state.bookName = table_[k];
            if (context) {
                VerseContext verses(*context);
                OrderedContext ordered(verses, list, references, *context);
                verses.startBook();
                scanBook(state, book, list, ordered);
            } else {
                scanEditionBook(state, book, list, nullptr);
            }
            book.close();
        } catch (const Abandoned&) {
            throw;
        } catch (...) {
            // What the scan wrote before the failure is part of the record:
            // the calling thread writes it before it reports the failure.
            failure = std::current_exception();
        }
        list.endRun();
        references.flush();
        if (context) context->flush();
        record.handOver();
        complete(k, failure);
    } catch (const Abandoned&) {
    } catch (...) {
        // Not a failure of the book's file (memory, a thread): stops the run all the same.
        std::lock_guard lock(mutex_);
        Book& book = books_[k];
        if (!book.started) {
            book.started = true;
            book.start = Start::FindFailed;
        }
        book.failure = std::current_exception();
        book.complete = true;
        wakeCaller(k);
    }
}

void ParallelScan::setStart(std::size_t k, Start start, std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    Book& book = books_[k];
    book.started = true;
    book.start = start;
    book.failure = std::move(failure);
    if (start != Start::Present) book.complete = true;
    wakeCaller(k);
}

ParallelScan::Chunk ParallelScan::put(std::size_t k, Chunk&& chunk) {
    std::unique_lock lock(mutex_);
    Book& book = books_[k];
    // The book being taken always has room of its own, so the calling thread
    // never waits for a worker that waits for the calling thread.
    const auto hasRoom = [&] {
        return stopping_ || queued_ < limits_.poolChunks || (k == finished_ && book.chunks.size() < limits_.ownChunks);
    };
    if (!hasRoom() && !book.spillFailed && !limits_.spillDirectory.empty()) {
        // Only this worker touches the spill file's end; the calling thread
        // reads what was put before it, once told.
        lock.unlock();
        if (!book.spill) book.spill = SpillFile::create(limits_.spillDirectory);
        std::uint64_t offset = 0;
        const bool spilled = book.spill && book.spill->append(chunk.data(), chunk.size(), offset);
        lock.lock();
        if (stopping_) throw Abandoned{};
        if (spilled) {
            book.chunks.push_back({{}, offset, chunk.size()});
            wakeCaller(k);
            if (idleWorkers_ > 0) idle_.notify_one();
            chunk.clear();
            return std::move(chunk);
        }
        book.spillFailed = true;  // from now on the book waits for room
    }
    if (!hasRoom()) {
        book.workerWaits = true;
        book.room.wait(lock, hasRoom);
        book.workerWaits = false;
    }
    if (stopping_) throw Abandoned{};
    book.chunks.push_back({std::move(chunk)});
    ++queued_;
    wakeCaller(k);
    return spareChunk();
}

ParallelScan::Chunk ParallelScan::spareChunk() {
    Chunk spare;
    if (!spares_.empty()) {
        spare = std::move(spares_.back());
        spares_.pop_back();
    }
    return spare;
}

// Book k's own worker, if it waits; else the first book's that waits, as
// the pool has a chunk's room more.
void ParallelScan::wakeWorker(std::size_t k) {
    for (std::size_t j = k; j < books_.size(); ++j) {
        if (books_[j].workerWaits) {
            books_[j].room.notify_one();
            return;
        }
    }
}

void ParallelScan::wakeCaller(std::size_t k) {
    news_.fetch_add(1, std::memory_order_release);
    if (waitingFor_ == k) ready_.notify_one();
}

// A worker is about as fast at making a record as this thread is at writing
// it, so waits are short and many: a sleep would cost more than the wait
// itself, as waking a thread takes long on an idle core. So the wait first
// watches for news without the lock, for a little while, then sleeps.
void ParallelScan::waitFor(std::size_t k, std::unique_lock<std::mutex>& lock, const std::function<bool()>& done) {
    if (done()) return;
    const auto until = std::chrono::steady_clock::now() + spinTime;
    while (std::chrono::steady_clock::now() < until) {
        const std::uint64_t seen = news_.load(std::memory_order_acquire);
        lock.unlock();
        while (news_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until) {
        }
        lock.lock();
        if (done()) return;
    }
    waitingFor_ = k;
    ready_.wait(lock, done);
    waitingFor_ = nobody;
}

void ParallelScan::complete(std::size_t k, std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    books_[k].failure = std::move(failure);
    books_[k].complete = true;
    wakeCaller(k);
}

ParallelScan::Start ParallelScan::start(std::size_t k) {
    std::unique_lock lock(mutex_);
    waitFor(k, lock, [&] { return books_[k].started; });
    return books_[k].start;
}

bool ParallelScan::take(std::size_t k, std::shared_ptr<Chunk>& chunk) {
    std::unique_lock lock(mutex_);
    Book& book = books_[k];
    if (chunk && chunk.use_count() == 1 && chunk->capacity() != 0 && spares_.size() < maxSpares) {
        chunk->clear();
        spares_.push_back(std::move(*chunk));
    }
    chunk.reset();
    waitFor(k, lock, [&] { return book.chunks.empty() ? book.complete : !book.chunks.front().loading; });
    if (book.chunks.empty()) return false;
    Book::Queued next = std::move(book.chunks.front());
    book.chunks.pop_front();
    ++book.taken;
    if (next.readFailed) throw DosFailure{DosError::GeneralFailure, "read spill file"};
    if (next.spillSize == 0) {
        chunk = std::make_shared<Chunk>(std::move(next.bytes));
        --queued_;
        wakeWorker(k);
        if (idleWorkers_ > 0) idle_.notify_one();  // room to read a chunk back
        return true;
    }
    chunk = std::make_shared<Chunk>(spareChunk());
    SpillFile& spill = *book.spill;
    lock.unlock();
    chunk->resize(next.spillSize);
    if (!spill.readAt(next.spillOffset, chunk->data(), next.spillSize))
        throw DosFailure{DosError::GeneralFailure, "read spill file"};
    return true;
}

void ParallelScan::rethrowFailure(std::size_t k) {
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        failure = books_[k].failure;
    }
    if (failure) std::rethrow_exception(failure);
}

void ParallelScan::finish(std::size_t k) {
    {
        std::lock_guard lock(mutex_);
        Book& book = books_[k];
        for (const Book::Queued& chunk : book.chunks) queued_ -= chunk.spillSize == 0 ? 1 : 0;
        book.chunks.clear();
        if (book.spill) {
            spent_.push_back(std::move(book.spill));
            if (idleWorkers_ > 0) idle_.notify_one();
        }
        book.failure = nullptr;
        finished_ = k + 1;
        // The next book's worker may have waited for room it now has.
        if (finished_ < books_.size()) wakeWorker(finished_);
    }
}

namespace {

struct PartHeader {
    ParallelScan::Part part;
    std::uint32_t size;
    const std::uint8_t* bytes;
};

PartHeader readPart(const std::uint8_t* at) {
    PartHeader header{static_cast<ParallelScan::Part>(at[0]), 0, at + partHeader};
    std::memcpy(&header.size, at + 1, sizeof header.size);
    return header;
}

std::uint32_t runCount(const std::uint8_t* run) {
    std::uint32_t count = 0;
    std::memcpy(&count, run, sizeof count);
    return count;
}

// A piece of the reference list: from the References part at from on, whose
// first run starts with state references on its line.
void layOutReferences(const DeferredBytes& piece, std::uint8_t* out) {
    const std::uint8_t* at = piece.from;
    auto perLine = static_cast<std::int16_t>(piece.state);
    std::size_t skip = piece.skip;
    std::size_t left = piece.size;
    while (left > 0) {
        const PartHeader part = readPart(at);
        if (part.part == ParallelScan::Part::References) {
            for (std::uint32_t i = 0; i < part.size && left > 0; i += ReferenceList::runBytes) {
                const std::uint8_t* run = part.bytes + i;
                const std::uint32_t count = runCount(run);
                const std::size_t size = ReferenceList::runSize(perLine, count);
                if (skip >= size) {
                    skip -= size;
                } else {
                    const std::size_t n = std::min(size - skip, left);
                    ReferenceList::layOutRun(reinterpret_cast<const char*>(run + sizeof count), perLine, count, skip, out, n);
                    out += n;
                    left -= n;
                    skip = 0;
                }
                perLine = ReferenceList::perLineAfter(perLine, count);
            }
        }
        at = part.bytes + part.size;
    }
}

// A piece of the context file: from the Context part at from on.
void layOutContext(const DeferredBytes& piece, std::uint8_t* out) {
    const std::uint8_t* at = piece.from;
    std::size_t skip = piece.skip;
    std::size_t left = piece.size;
    while (left > 0) {
        const PartHeader part = readPart(at);
        if (part.part == ParallelScan::Part::Context) {
            if (skip >= part.size) {
                skip -= part.size;
            } else {
                const std::size_t n = std::min(part.size - skip, left);
                std::memcpy(out, part.bytes + skip, n);
                out += n;
                left -= n;
                skip = 0;
            }
        }
        at = part.bytes + part.size;
    }
}

// One result file's side of a chunk's replay: the piece of the chunk that
// goes into the file's block being filled. A block that is full is handed
// over when the file's next byte comes, as a FileWriter's write does.
class PieceCursor {
public:
    PieceCursor(FileWriter& writer, DeferredBytes::LayOut layOut, const FileWriter::Keep& keep)
        : writer_(writer), layOut_(layOut), keep_(keep) {}

    // bytes of the file from the part at header on, from its byte into on;
    // state as the piece's layOut takes it.
    void add(std::size_t bytes, const std::uint8_t* header, std::uint32_t state, std::size_t into) {
        while (bytes > 0) {
            if (!open_) {
                if (writer_.room() == 0) writer_.flush();
                room_ = writer_.room();
                piece_ = {layOut_, header, into, 0, state};
                open_ = true;
            } else if (room_ == 0) {
                finish();
                continue;
            }
            const std::size_t n = std::min(bytes, room_);
            piece_.size += n;
            room_ -= n;
            bytes -= n;
            into += n;
        }
    }
    void finish() {
        if (open_) writer_.writeDeferred(piece_, keep_);
        open_ = false;
    }

private:
    FileWriter& writer_;
    DeferredBytes::LayOut layOut_;
    const FileWriter::Keep& keep_;
    DeferredBytes piece_{};
    bool open_ = false;
    std::size_t room_ = 0;
};

}  // namespace

void ParallelScan::replay(const std::shared_ptr<const Chunk>& chunk, ScanState& state, FileWriter& references,
                          FileWriter* context) {
    const FileWriter::Keep keep = chunk;
    PieceCursor referencePiece(references, &layOutReferences, keep);
    std::optional<PieceCursor> contextPiece;
    if (context) contextPiece.emplace(*context, &layOutContext, keep);
    const std::uint8_t* at = chunk->data();
    const std::uint8_t* const end = at + chunk->size();
    while (at < end) {
        const PartHeader part = readPart(at);
        if (part.part == Part::References) {
            assert(part.size % ReferenceList::runBytes == 0);
            const std::int16_t perLine = state.perLine;
            std::size_t size = 0;
            for (std::uint32_t i = 0; i < part.size; i += ReferenceList::runBytes) {
                const std::uint32_t count = runCount(part.bytes + i);
                size += ReferenceList::runSize(state.perLine, count);
                ReferenceList::countRun(state, count);
            }
            referencePiece.add(size, at, static_cast<std::uint32_t>(perLine), 0);
        } else if (contextPiece) {
            contextPiece->add(part.size, at, 0, 0);
        }
        at = part.bytes + part.size;
    }
    referencePiece.finish();
    if (contextPiece) contextPiece->finish();
}
