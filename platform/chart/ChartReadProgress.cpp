/*
 * Keeps a per-thread stack of watchers linked through FOuter: construction pushes, destruction
 * pops, so they must be destroyed in reverse order on their own thread.
 */
#include "platform/chart/ChartReadProgress.h"

namespace {
thread_local TChartReadProgress* innermostWatcher = nullptr;
}

TChartReadProgress::TChartReadProgress(std::function<void(int row)> watcher)
    : FWatcher(std::move(watcher)), FOuter(innermostWatcher)
{
    innermostWatcher = this;
}

TChartReadProgress::~TChartReadProgress()
{
    innermostWatcher = FOuter;
}

void TChartReadProgress::Row(int row)
{
    if (innermostWatcher && innermostWatcher->FWatcher)
        innermostWatcher->FWatcher(row);
}
