#include "platform/web/host/WorkerPool.h"
#include <utility>

TWorkerPool::TWorkerPool(int threads)
{
    for (int i = 0; i < threads; ++i)
        FWorkers.push_back(std::make_unique<TWorker>());
    // All idle from the start, whenever their threads get going; the first is
    // given work first.
    for (auto worker = FWorkers.rbegin(); worker != FWorkers.rend(); ++worker)
        FIdle.push_back(worker->get());
    for (const std::unique_ptr<TWorker>& worker : FWorkers)
        FThreads.emplace_back([this, w = worker.get()] { Serve(*w); });
}

TWorkerPool::~TWorkerPool()
{
    Stop();
}

void TWorkerPool::Run(const std::function<void()>& job)
{
    TJob entry;
    entry.Work = &job;
    std::unique_lock lock(FMutex);
    if (FIdle.empty()) {
        FJobs.push_back(&entry);
    } else {
        TWorker* worker = FIdle.back();
        FIdle.pop_back();
        worker->Given = &entry;
        worker->Wake.notify_one();
    }
    entry.Finished.wait(lock, [&] { return entry.Done; });
}

void TWorkerPool::Stop()
{
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
        for (const std::unique_ptr<TWorker>& worker : FWorkers)
            worker->Wake.notify_one();
    }
    for (std::thread& t : FThreads)
        if (t.joinable())
            t.join();
    FThreads.clear();
}

void TWorkerPool::Serve(TWorker& worker)
{
    std::unique_lock lock(FMutex);
    for (;;) {
        worker.Wake.wait(lock, [&] { return worker.Given || FStopping; });
        TJob* job = std::exchange(worker.Given, nullptr);
        if (!job)
            return;
        // A busy worker takes what waits before it counts as idle again.
        while (job) {
            lock.unlock();
            try {
                (*job->Work)();
            } catch (...) {
                // The job answers its own failures; a worker never dies of one.
            }
            lock.lock();
            job->Done = true;
            job->Finished.notify_one();
            job = nullptr;
            if (!FJobs.empty()) {
                job = FJobs.front();
                FJobs.pop_front();
            }
        }
        FIdle.push_back(&worker);
    }
}
