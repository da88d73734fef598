// A few threads that share out numbered tasks. The calling thread works too, and run() returns
// when every task is done, so the pool is invisible to the code around it. The renderer draws the
// bands of a frame with it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class WorkerPool {
public:
    // threads counts the calling thread: 1 runs everything on the caller.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(threads_.size()) + 1; }
    // Calls task(i, worker) once for every i in [0, count); worker is 0 on the calling thread and
    // 1 .. size() - 1 on the others, so each worker can keep state of its own.
    void run(int count, const std::function<void(int task, int worker)>& task);

private:
    void work(int worker);
    void drain(int worker);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int, int)>* task_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int busy_ = 0;
    unsigned long generation_ = 0;
    bool stop_ = false;
};

}  // namespace eng
