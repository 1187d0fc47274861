// The host's worker pool: who serves a request, and that nothing is lost or held.
#include "platform/web/host/WorkerPool.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <set>

using namespace std::chrono_literals;

class TstWorkerPool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestGoesToTheWorkerIdleLast();
    void busyPoolRunsEveryJobOnceInTurn();
};

// One request at a time stays on one worker however many there are; after a busy
// spell the next request goes to the worker that finished last, not to one that has
// rested longer (its heap and connections are the warmest).
void TstWorkerPool::requestGoesToTheWorkerIdleLast()
{
    TWorkerPool pool(8);
    std::set<std::thread::id> served;
    for (int i = 0; i < 40; ++i)
        pool.Run([&] { served.insert(std::this_thread::get_id()); });
    QCOMPARE(served.size(), size_t(1));

    // Three at once, all running together, ended in the order 0, 1, 2.
    std::latch running(3);
    std::promise<void> release[3];
    std::thread::id ranOn[3];
    std::vector<std::future<void>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(std::async(std::launch::async, [&, i] {
            pool.Run([&, i] {
                ranOn[i] = std::this_thread::get_id();
                running.count_down();
                release[i].get_future().wait();
            });
        }));
    running.wait();
    for (int i = 0; i < 3; ++i) {
        release[i].set_value();
        clients[size_t(i)].wait();
    }
    QVERIFY(ranOn[0] != ranOn[1] && ranOn[1] != ranOn[2] && ranOn[0] != ranOn[2]);
    std::thread::id next;
    pool.Run([&] { next = std::this_thread::get_id(); });
    QVERIFY(next == ranOn[2]);
}

// More requests than workers: each runs exactly once, never more at a time than
// there are workers, and all of them use the workers; Stop ends a pool whose
// workers wait.
void TstWorkerPool::busyPoolRunsEveryJobOnceInTurn()
{
    constexpr int Workers = 4;
    constexpr int Jobs = 200;
    std::atomic<int> ran{0}, inside{0}, most{0};
    std::mutex threadsMutex;
    std::set<std::thread::id> threads;
    {
        TWorkerPool pool(Workers);
        std::vector<std::future<void>> clients;
        for (int i = 0; i < Jobs; ++i)
            clients.push_back(std::async(std::launch::async, [&] {
                pool.Run([&] {
                    const int now = ++inside;
                    int seen = most.load();
                    while (now > seen && !most.compare_exchange_weak(seen, now)) {
                    }
                    {
                        std::lock_guard lock(threadsMutex);
                        threads.insert(std::this_thread::get_id());
                    }
                    std::this_thread::sleep_for(1ms);
                    --inside;
                    ++ran;
                });
            }));
        for (std::future<void>& client : clients)
            QVERIFY(client.wait_for(30s) == std::future_status::ready);
        QCOMPARE(ran.load(), Jobs);
        QVERIFY2(most.load() <= Workers, qPrintable(QString::number(most.load())));
        QCOMPARE(threads.size(), size_t(Workers));
        pool.Stop();
    }
    QCOMPARE(ran.load(), Jobs);
}

QTEST_GUILESS_MAIN(TstWorkerPool)
#include "tst_workerpool.moc"
