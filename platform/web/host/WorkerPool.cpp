#include "platform/web/host/WorkerPool.h"

TWorkerPool::TWorkerPool(int threads)
{
    for (int i = 0; i < threads; ++i)
        FThreads.emplace_back([this] { Serve(); });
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
    FJobs.push_back(&entry);
    FQueued.notify_one();
    entry.Finished.wait(lock, [&] { return entry.Done; });
}

void TWorkerPool::Stop()
{
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FQueued.notify_all();
    for (std::thread& t : FThreads)
        if (t.joinable())
            t.join();
    FThreads.clear();
}

void TWorkerPool::Serve()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        FQueued.wait(lock, [this] { return FStopping || !FJobs.empty(); });
        if (FJobs.empty())
            return;
        TJob* job = FJobs.front();
        FJobs.pop_front();
        lock.unlock();
        try {
            (*job->Work)();
        } catch (...) {
            // The job answers its own failures; a worker never dies of one.
        }
        lock.lock();
        job->Done = true;
        job->Finished.notify_one();
    }
}
