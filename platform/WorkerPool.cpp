#include "platform/WorkerPool.h"

namespace eng {

WorkerPool::WorkerPool(int threads) {
    for (int i = 1; i < threads; ++i) threads_.emplace_back([this, i] { work(i); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

// Takes tasks until none is left. Called with the lock held; drops it while a task runs.
void WorkerPool::drain(int worker) {
    std::unique_lock<std::mutex> lock(mutex_, std::adopt_lock);
    while (next_ < count_) {
        const int i = next_++;
        lock.unlock();
        (*task_)(i, worker);
        lock.lock();
    }
    lock.release();
}

void WorkerPool::work(int worker) {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        ++busy_;
        drain(worker);
        if (--busy_ == 0) done_.notify_all();
    }
}

void WorkerPool::run(int count, const std::function<void(int task, int worker)>& task) {
    if (count <= 0) return;
    if (threads_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) task(i, 0);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    ++generation_;
    wake_.notify_all();
    drain(0);
    // Every task is taken; wait for the ones still running elsewhere.
    done_.wait(lock, [&] { return busy_ == 0; });
    task_ = nullptr;
    count_ = 0;
}

}  // namespace eng
