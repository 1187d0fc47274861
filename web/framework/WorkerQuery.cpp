#include "web/framework/WorkerQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"

#include <unordered_map>

struct TWorkerQuery::TSlot {
    TQuery Query;
    bool Held = false;
};

TWorkerQuery::TWorkerQuery(const QString& purpose)
{
    // The thread's database session is made first, so the kept queries go before it,
    // while their connection still holds the prepared statements.
    Session();
    thread_local std::unordered_map<QString, TSlot> kept;
    auto [it, made] = kept.try_emplace(purpose);
    TSlot& slot = it->second;
    if (made)
        slot.Query.SetKeepPrepared(true);
    if (slot.Held) {
        FOwn = std::make_unique<TQuery>();
        FQuery = FOwn.get();
        return;
    }
    slot.Held = true;
    FSlot = &slot;
    FQuery = &slot.Query;
}

TWorkerQuery::~TWorkerQuery()
{
    FQuery->Close();
    if (FSlot)
        FSlot->Held = false;
}
