#pragma once
// The writes of the result files made by threads of their own, one lane for
// each file, while the calling thread goes on with the search. Each lane
// makes its file's writes in the order they were handed over; the lanes of
// different files go on side by side.
//
// Hand-overs are numbered in one order for all files (tickets). Once a write
// fails, every write after it in that order is dropped, and a lane that had
// already made such a write to its file takes it back (ByteSink::cutBack):
// the files then hold what they would hold had each write been made at its
// hand-over and the first failure stopped the run there. The failure is
// thrown to the calling thread at its next hand-over or wait, once every
// lane is done, so a caller that waits before each thing the user can see
// (the screen, a closed file) shows nothing a run stopped at that write
// would not have shown.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/byte_stream.h"
#include "files/deferred_bytes.h"

class WriteQueue {
public:
    // Numbers the hand-overs from 1; 0 is none.
    using Ticket = std::uint64_t;

    // Starts up to lanes threads (at least one; fewer when no more can be
    // started); the sinks handed over are spread over them in the order they
    // first come. Throws std::system_error when not one can be started.
    explicit WriteQueue(int lanes = 1);
    // Makes the writes still queued, then stops the threads.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Queues a write of block to sink, reported as "write PLACE" if it fails.
    // The block's bytes, the sink and place must stay as they are until the
    // write is made (see waitFor). Throws the first failure (DosFailure) if
    // a write has failed.
    Ticket submit(ByteSink& sink, const DeferredBlock& block, const std::string& place);
    // Waits until the write of ticket and every one before it are made (or
    // dropped); then throws the first failure, if any.
    void waitFor(Ticket ticket);
    // Whether waitFor(ticket) would return at once; does not throw.
    bool made(Ticket ticket);
    // waitFor the last write handed over.
    void drain();
    // Waits until every write handed over is made or dropped, without the
    // throw, for a writer that is being destroyed.
    void settle();
    // The first failure, or null, once every lane is done with what it was given.
    std::exception_ptr failure();

    // The lanes actually started.
    std::size_t lanes() const { return lanes_.size(); }

private:
    struct Job {
        Ticket ticket;
        ByteSink* sink;
        const DeferredBlock* block;
        const std::string* place;
    };
    // What a lane made to one sink that a failure earlier in the order may
    // still have to take back.
    struct Made {
        Ticket ticket;
        std::uint64_t bytesBefore;  // what the sink held, counted from begin()
    };
    struct SinkState {
        ByteSink* sink;
        std::size_t lane;
        std::uint64_t bytes = 0;  // stored by the writes made
        std::deque<Made> made;
    };
    struct Lane {
        std::deque<Job> jobs;  // the front one is being made or dropped
        bool idle = false;  // the thread waits for a job
        std::condition_variable jobQueued;
        std::vector<std::uint8_t> scratch;  // where a block of pieces is laid out
        std::thread thread;
    };

    void work(Lane& lane);
    SinkState& stateOf(ByteSink& sink);
    // Under the lock: every ticket up to this one is made or dropped.
    Ticket doneThrough() const;
    bool quiet() const;
    // Under the lock: waits until the lanes are quiet, then takes back what
    // came after the first failure.
    void settleLocked(std::unique_lock<std::mutex>& lock);
    void rethrowFailure(std::unique_lock<std::mutex>& lock);
    void forgetSafe();

    std::mutex mutex_;
    std::condition_variable writeMade_;  // callers wait for writes to be made
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::deque<SinkState> sinks_;  // a lane keeps a reference while it writes
    Ticket submitted_ = 0;
    static constexpr Ticket noFailure = ~Ticket{0};
    Ticket failedTicket_ = noFailure;  // the first failed write in the order
    std::exception_ptr failure_;
    bool cutDone_ = false;
    bool stopping_ = false;
};
