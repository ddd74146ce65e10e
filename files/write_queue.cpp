#include "files/write_queue.h"

#include "common/dos_error.h"

WriteQueue::WriteQueue() : thread_([this] { work(); }) {}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobQueued_.notify_one();
    thread_.join();
}

WriteQueue::Ticket WriteQueue::submit(ByteSink& sink, const std::uint8_t* bytes, std::size_t size,
                                      const std::string& place) {
    std::unique_lock lock(mutex_);
    rethrowFailure(lock);
    jobs_.push_back({&sink, bytes, size, &place});
    const Ticket ticket = ++submitted_;
    const bool idle = idle_;
    lock.unlock();
    if (idle) jobQueued_.notify_one();
    return ticket;
}

void WriteQueue::waitFor(Ticket ticket) {
    std::unique_lock lock(mutex_);
    writeMade_.wait(lock, [&] { return made_ >= ticket; });
    rethrowFailure(lock);
}

void WriteQueue::drain() {
    std::unique_lock lock(mutex_);
    writeMade_.wait(lock, [&] { return made_ >= submitted_; });
    rethrowFailure(lock);
}

void WriteQueue::settle(Ticket ticket) {
    std::unique_lock lock(mutex_);
    writeMade_.wait(lock, [&] { return made_ >= ticket; });
}

std::exception_ptr WriteQueue::failure() {
    std::lock_guard lock(mutex_);
    return failure_;
}

void WriteQueue::rethrowFailure(std::unique_lock<std::mutex>& lock) {
    if (!failure_) return;
    const std::exception_ptr failure = failure_;
    lock.unlock();
    std::rethrow_exception(failure);
}

// Queued writes are made even when stopping: each was handed over before the
// queue was let go, as a write made at once would have been.
void WriteQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        idle_ = true;
        jobQueued_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        idle_ = false;
        if (jobs_.empty()) return;
        const Job job = jobs_.front();
        jobs_.pop_front();
        const bool failed = failure_ != nullptr;
        lock.unlock();
        std::exception_ptr failure;
        if (!failed) {
            try {
                check(job.sink->write(job.bytes, job.size), "write", *job.place);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        lock.lock();
        if (failure && !failure_) failure_ = failure;
        ++made_;
        writeMade_.notify_all();
    }
}
