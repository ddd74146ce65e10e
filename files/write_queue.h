#pragma once
// The writes of the result files made by a thread of their own, in the order
// they were handed over, while the calling thread goes on with the search.
//
// Once a write fails, every later one is dropped: the files then hold what
// they would hold had each write been made at its hand-over and the first
// failure stopped the run there. The failure is thrown to the calling thread
// at its next hand-over or wait, so a caller that waits before each thing
// the user can see (the screen, a closed file) shows nothing a run stopped
// at that write would not have shown.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "files/byte_stream.h"

class WriteQueue {
public:
    // Numbers the hand-overs from 1; 0 is none.
    using Ticket = std::uint64_t;

    WriteQueue();
    // Makes the writes still queued, then stops the thread.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Queues a write of size bytes to sink, reported as "write PLACE" if it
    // fails. The bytes, the sink and place must stay as they are until the
    // write is made (see waitFor). Throws the first failure (DosFailure) if
    // a write has failed.
    Ticket submit(ByteSink& sink, const std::uint8_t* bytes, std::size_t size, const std::string& place);
    // Waits until the write of ticket and every one before it are made (or
    // dropped); then throws the first failure, if any.
    void waitFor(Ticket ticket);
    // waitFor the last write handed over.
    void drain();
    // The same wait without the throw, for a writer that is being destroyed.
    void settle(Ticket ticket);
    // The first failure, or null; does not wait.
    std::exception_ptr failure();

private:
    struct Job {
        ByteSink* sink;
        const std::uint8_t* bytes;
        std::size_t size;
        const std::string* place;
    };
    void work();
    void rethrowFailure(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable jobQueued_;  // the thread waits for a job
    std::condition_variable writeMade_;  // callers wait for writes to be made
    std::deque<Job> jobs_;
    Ticket submitted_ = 0;
    Ticket made_ = 0;  // writes made or dropped, in order
    std::exception_ptr failure_;
    bool stopping_ = false;
    bool idle_ = false;  // the thread waits for a job
    std::thread thread_;
};
