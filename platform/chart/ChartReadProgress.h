#pragma once
// Reading a layer's rows may take long (a big table, a slow server). Whoever reads
// on this thread may watch the rows go by and stop the reading by throwing from the
// watcher: the layer is then left without points, and the throw goes on to the
// reader's caller. Watchers nest; the innermost one of the thread is told.
#include <functional>

class TChartReadProgress {
public:
    explicit TChartReadProgress(std::function<void(int row)> watcher);
    ~TChartReadProgress();
    TChartReadProgress(const TChartReadProgress&) = delete;
    TChartReadProgress& operator=(const TChartReadProgress&) = delete;

    // Tells the innermost watcher of this thread that the row (from 0) is read.
    static void Row(int row);

private:
    std::function<void(int)> FWatcher;
    TChartReadProgress* FOuter;
};
