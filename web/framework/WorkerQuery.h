#pragma once
#include <QString>
#include <memory>

class TQuery;

// A query the calling thread keeps for its whole life under a purpose's name, its
// statements kept prepared on the thread's connection: a statement of fixed text
// that every request runs (the session read, the mapping rows) is then prepared
// and described once per worker and runs in one round trip. One use at a time
// holds it; a use while it is held (a nested call) gets a query of its own. The
// query is closed when the use ends, so the statement goes back to the kept ones.
// Only for statements whose columns are named: the result's shape is remembered.
class TWorkerQuery {
public:
    explicit TWorkerQuery(const QString& purpose);
    ~TWorkerQuery();
    TWorkerQuery(const TWorkerQuery&) = delete;
    TWorkerQuery& operator=(const TWorkerQuery&) = delete;

    TQuery& operator*() const { return *FQuery; }
    TQuery* operator->() const { return FQuery; }

private:
    struct TSlot;
    TSlot* FSlot = nullptr;  // the thread's kept query while this use holds it
    std::unique_ptr<TQuery> FOwn;  // the query of a nested use
    TQuery* FQuery = nullptr;
};
