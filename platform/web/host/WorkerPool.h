#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The worker threads that run the extension's requests. Connections are served on
// threads of their own (cpp-httplib keeps a thread on a keep-alive connection while
// it waits for the next request), which hand each extension request to this pool
// and wait: a worker (with its modules, database session and script engine) is
// busy only while it serves a request, never while a browser idles.
//
// A request goes to the worker that became idle last. Every worker that has served
// keeps what its first request set up (its modules, its connections, its heap), so
// a host under light load keeps only the few workers it needs warm instead of
// warming each in turn; the others stay as small as a new thread.
class TWorkerPool {
public:
    explicit TWorkerPool(int threads);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // Runs job on a worker, jobs first come first served; returns when it is done.
    void Run(const std::function<void()>& job);
    // Lets the workers finish what is queued and ends them.
    void Stop();

private:
    struct TJob {
        const std::function<void()>* Work = nullptr;
        bool Done = false;
        std::condition_variable Finished;
    };
    // A worker waits on its own condition for the job handed to it.
    struct TWorker {
        TJob* Given = nullptr;
        std::condition_variable Wake;
    };
    void Serve(TWorker& worker);

    std::mutex FMutex;
    std::deque<TJob*> FJobs;             // waiting for a worker, oldest first
    std::vector<TWorker*> FIdle;         // the last to become idle at the back
    bool FStopping = false;
    std::vector<std::unique_ptr<TWorker>> FWorkers;
    std::vector<std::thread> FThreads;
};
