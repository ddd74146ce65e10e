/*
 * Spreads writes over lane threads yet leaves the files as if the writes had run singly in ticket
 * order. submit() numbers a job and queues it on its sink's lane; work() makes it, records it and
 * wakes the waiting callers. One mutex guards the queues, the sink states and the failure, and is
 * let go during the write itself. After a failure later jobs are dropped, and settleLocked() waits
 * for quiet lanes before it cuts files back.
 */
#include "files/write_queue.h"

#include <algorithm>
#include <system_error>

#include "common/dos_error.h"

WriteQueue::WriteQueue(int lanes) {
    for (int i = 0; i < std::max(lanes, 1); ++i) {
        // Held by pointer, so the reference the thread keeps stays valid when lanes_ grows.
        auto lane = std::make_unique<Lane>();
        Lane& ready = *lane;
        try {
            ready.thread = std::thread([this, &ready] { work(ready); });
        } catch (const std::system_error&) {
            if (lanes_.empty()) throw;
            break;
        }
        std::lock_guard hold(mutex_);
        lanes_.push_back(std::move(lane));
    }
}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    for (auto& lane : lanes_) lane->jobQueued.notify_one();
    for (auto& lane : lanes_) lane->thread.join();
}

WriteQueue::SinkState& WriteQueue::stateOf(ByteSink& sink) {
    for (SinkState& state : sinks_)
        if (state.sink == &sink) return state;
    // Lanes are dealt in turn: with 2 lanes, the first three sinks get 0, 1 and 0. A sink keeps
    // its lane, which keeps its writes in order.
    sinks_.push_back({&sink, sinks_.size() % lanes_.size(), 0, {}});
    return sinks_.back();
}

WriteQueue::Ticket WriteQueue::submit(ByteSink& sink, const DeferredBlock& block, const std::string& place) {
    std::unique_lock lock(mutex_);
    rethrowFailure(lock);
    Lane& lane = *lanes_[stateOf(sink).lane];
    const Ticket ticket = ++submitted_;
    lane.jobs.push_back({ticket, &sink, &block, &place});
    const bool idle = lane.idle;
    lock.unlock();
    // A busy lane looks at its queue again before it waits, so only an idle one needs waking.
    if (idle) lane.jobQueued.notify_one();
    return ticket;
}

WriteQueue::Ticket WriteQueue::doneThrough() const {
    Ticket through = submitted_;
    for (const auto& lane : lanes_)
        if (!lane->jobs.empty()) through = std::min(through, lane->jobs.front().ticket - 1);
    return through;
}

bool WriteQueue::quiet() const {
    return std::all_of(lanes_.begin(), lanes_.end(), [](const auto& lane) { return lane->jobs.empty(); });
}

void WriteQueue::waitFor(Ticket ticket) {
    std::unique_lock lock(mutex_);
    writeMade_.wait(lock, [&] { return doneThrough() >= ticket || failure_; });
    rethrowFailure(lock);
}

bool WriteQueue::made(Ticket ticket) {
    std::lock_guard lock(mutex_);
    return doneThrough() >= ticket;
}

void WriteQueue::drain() {
    std::unique_lock lock(mutex_);
    settleLocked(lock);
    rethrowFailure(lock);
}

void WriteQueue::settle() {
    std::unique_lock lock(mutex_);
    settleLocked(lock);
}

std::exception_ptr WriteQueue::failure() {
    std::unique_lock lock(mutex_);
    settleLocked(lock);
    return failure_;
}

// A write after the first failure in the order may have been made by a lane
// that went on meanwhile: it is taken back, with every later one to its file.
void WriteQueue::settleLocked(std::unique_lock<std::mutex>& lock) {
    // Until all lanes are quiet, a slower one may still fail at an earlier ticket and move the
    // point to cut at.
    writeMade_.wait(lock, [&] { return quiet(); });
    if (!failure_ || cutDone_) return;
    cutDone_ = true;
    for (SinkState& state : sinks_) {
        // If ticket 5 failed and this sink's entries are 4, 6 and 7, the file goes back to its
        // size before 6.
        const auto later = std::find_if(state.made.begin(), state.made.end(),
                                        [&](const Made& made) { return made.ticket > failedTicket_; });
        if (later == state.made.end()) continue;
        // The first failure is the one reported, whether or not this works.
        (void)state.sink->cutBack(later->bytesBefore);
        state.bytes = later->bytesBefore;
        state.made.erase(later, state.made.end());
    }
}

void WriteQueue::rethrowFailure(std::unique_lock<std::mutex>& lock) {
    if (!failure_) return;
    settleLocked(lock);
    const std::exception_ptr failure = failure_;
    lock.unlock();
    std::rethrow_exception(failure);
}

// A write made before every write still queued and before the first failure
// can no longer be taken back.
void WriteQueue::forgetSafe() {
    Ticket safe = doneThrough();
    // Entries after the failed ticket must stay, as settleLocked() takes the size to cut back to
    // from them.
    if (failedTicket_ != noFailure) safe = std::min(safe, failedTicket_ - 1);
    for (SinkState& state : sinks_)
        while (!state.made.empty() && state.made.front().ticket <= safe) state.made.pop_front();
}

// Queued writes are made even when stopping: each was handed over before the
// queue was let go, as a write made at once would have been.
void WriteQueue::work(Lane& lane) {
    std::unique_lock lock(mutex_);
    for (;;) {
        lane.idle = true;
        lane.jobQueued.wait(lock, [&] { return stopping_ || !lane.jobs.empty(); });
        lane.idle = false;
        if (lane.jobs.empty()) return;
        const Job job = lane.jobs.front();
        // noFailure is the highest ticket value, so nothing is dropped before a failure. A job
        // older than the failed one is still made.
        if (job.ticket > failedTicket_) {
            lane.jobs.pop_front();
            writeMade_.notify_all();
            continue;
        }
        SinkState& state = stateOf(*job.sink);
        const std::uint64_t bytesBefore = state.bytes;
        // The job stays at the front of the queue while unlocked, so doneThrough() and quiet()
        // count it as unfinished.
        lock.unlock();
        std::exception_ptr failure;
        try {
            const DeferredBlock& block = *job.block;
            const std::uint8_t* bytes = block.bytes;
            if (block.pieceCount > 0) {
                if (lane.scratch.size() < block.size) lane.scratch.resize(block.size);
                std::uint8_t* out = lane.scratch.data();
                for (std::size_t i = 0; i < block.pieceCount; ++i) {
                    block.pieces[i].layOutAt(out);
                    out += block.pieces[i].size;
                }
                bytes = lane.scratch.data();
            }
            check(job.sink->write(bytes, block.size), "write", *job.place);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        // A failed write is recorded too, so that it can be cut back if an earlier ticket fails
        // afterwards.
        state.made.push_back({job.ticket, bytesBefore});
        if (failure) {
            if (job.ticket < failedTicket_) {
                failedTicket_ = job.ticket;
                failure_ = failure;
            }
        } else {
            state.bytes += job.block->size;
        }
        // Popped only after the last use of job.block: from here on a waiting caller may reuse the
        // block.
        lane.jobs.pop_front();
        forgetSafe();
        writeMade_.notify_all();
    }
}
