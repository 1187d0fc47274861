#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The worker threads that run the extension's requests. Connections are served on
// threads of their own (cpp-httplib keeps a thread on a keep-alive connection while
// it waits for the next request), which hand each extension request to this pool
// and wait: a worker (with its modules, database session and script engine) is
// busy only while it serves a request, never while a browser idles.
class TWorkerPool {
public:
    explicit TWorkerPool(int threads);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // Runs job on a worker, first come first served; returns when it is done.
    void Run(const std::function<void()>& job);
    // Lets the workers finish what is queued and ends them.
    void Stop();

private:
    struct TJob {
        const std::function<void()>* Work = nullptr;
        bool Done = false;
        std::condition_variable Finished;
    };
    void Serve();

    std::mutex FMutex;
    std::condition_variable FQueued;
    std::deque<TJob*> FJobs;
    bool FStopping = false;
    std::vector<std::thread> FThreads;
};
