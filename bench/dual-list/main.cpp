// The dual list frame on big lists, against the floor of showing the same items at all:
//  - move: 100,000 selected items from the left list to the right one (a task with a
//    gauge on the main window), until both lists are painted again;
//  - reorder: 5,000 items in 100 scattered blocks of a 10,000-item list dropped onto
//    its first item, until the list is painted again;
//  - the floor of each: a plain QListWidget with the frame's view settings, filled with
//    the same items (text and object each) and painted.
// Then Escape during a move of 100,000 items: another thread presses it at moments
// spread over the move, and the time until the program takes the key is measured; a
// move the key cancels must leave both lists as they were.
// Each time is printed with the spread of its rounds. The last line is the worse of the two
// time ratios, ours / floor.
// Usage: bench-dual-list PROGRAM-FOLDER [rounds]
#include "BenchProgram.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/Main.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int MoveCount = 100000;
constexpr int ReorderCount = 10000;

using TClock = std::chrono::steady_clock;

TStringItems Items(int count)
{
    TStringItems items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append({QStringLiteral("项目 %1").arg(i, 6, 10, QLatin1Char('0')), i + 1});
    return items;
}

double FloorMs(const TStringItems& items)
{
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setUniformItemSizes(true);
    list.resize(220, 400);
    list.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    for (const TStringItem& item : items) {
        auto* row = new QListWidgetItem(item.Text);
        row->setData(Qt::UserRole, item.Object);
        list.addItem(row);
    }
    list.repaint();
    return clock.nsecsElapsed() / 1e6;
}

struct TShownBox {
    TShownBox()
    {
        Box.resize(460, 400);
        Box.show();
        QCoreApplication::processEvents();
    }
    TFmDualBox Box;
};

double MoveMs(const TStringItems& items)
{
    TShownBox shown;
    TFmDualBox& box = shown.Box;
    box.SetItems(box.SrcList, items);
    box.SrcList->selectAll();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    box.MoveRightExecute();
    box.repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    if (box.DstList->count() != items.size() || box.SrcList->count() != 0)
        std::fprintf(stderr, "the move lost items\n");
    return ms;
}

double ReorderMs(const TStringItems& items)
{
    TShownBox shown;
    TFmDualBox& box = shown.Box;
    box.SetItems(box.SrcList, items);
    QItemSelection blocks;
    for (int block = 0; block < 100; ++block) {
        const int first = block * (items.size() / 100) + 30;
        blocks.select(box.SrcList->model()->index(first, 0), box.SrcList->model()->index(first + 49, 0));
    }
    box.SrcList->selectionModel()->select(blocks, QItemSelectionModel::ClearAndSelect);
    box.SrcList->selectionModel()->setCurrentIndex(box.SrcList->model()->index(items.size() - 1, 0), QItemSelectionModel::NoUpdate);
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    box.MoveItemsTo(box.SrcList, 0);
    box.repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    if (box.SrcList->count() != items.size() || box.SrcList->item(49)->data(Qt::UserRole).toInt() < 30)
        std::fprintf(stderr, "the reorder went wrong\n");
    return ms;
}

// Notes when the program first takes the Escape press.
class TEscapeWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !Seen)
            Seen = TClock::now();
        return false;
    }
    std::optional<TClock::time_point> Seen;
};

struct TEscapeRound {
    double LatencyMs = 0;
    bool Cancelled = false;
    bool ListsKept = true;
};

TEscapeRound EscapeDuringMove(const TStringItems& items, int delayMs)
{
    TShownBox shown;
    TFmDualBox& box = shown.Box;
    box.SetItems(box.SrcList, items);
    box.SrcList->selectAll();
    box.SetItems(box.DstList, {{QStringLiteral("X"), 0}});
    QCoreApplication::processEvents();
    TEscapeWatch watch;
    qApp->installEventFilter(&watch);
    std::atomic<TClock::rep> pressed{0};
    QWidget* target = box.SrcList;
    std::thread presser([&pressed, target, delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        pressed = TClock::now().time_since_epoch().count();
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    TEscapeRound round;
    try {
        box.MoveRightExecute();
    } catch (const Exception&) {
        round.Cancelled = true;
    }
    presser.join();
    while (!watch.Seen)
        QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);
    const TClock::time_point press{TClock::duration(pressed.load())};
    round.LatencyMs = std::chrono::duration<double, std::milli>(*watch.Seen - press).count();
    if (round.Cancelled)
        round.ListsKept = box.SrcList->count() == items.size() && box.SrcList->SelectedCount() == items.size()
                          && box.DstList->count() == 1;
    return round;
}

} // namespace

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-dual-list PROGRAM-FOLDER [rounds]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir folder;
    if (!LayOutProgramFolder(QString::fromLocal8Bit(argv[1]), folder.path())) {
        std::fprintf(stderr, "no program folder at %s\n", argv[1]);
        return 2;
    }
    qputenv("QM_PROGRAM_DIR", QFile::encodeName(folder.path()));
    ResetProgramFolder();
    TFmMain main;
    main.show();
    QCoreApplication::processEvents();

    const TStringItems moved = Items(MoveCount);
    const TStringItems reordered = Items(ReorderCount);
    std::vector<double> floorMove, ours, floorReorder, reorder;
    for (int round = 0; round < rounds; ++round) {
        floorMove.push_back(FloorMs(moved));
        ours.push_back(MoveMs(moved));
        floorReorder.push_back(FloorMs(reordered));
        reorder.push_back(ReorderMs(reordered));
    }
    const double moveRatio = SpreadOf(ours).Median / SpreadOf(floorMove).Median;
    const double reorderRatio = SpreadOf(reorder).Median / SpreadOf(floorReorder).Median;
    std::printf("move %d items: ratio %.2f\n", MoveCount, moveRatio);
    PrintSpread("  ours", ours);
    PrintSpread("  floor", floorMove);
    std::printf("reorder %d items: ratio %.2f\n", ReorderCount, reorderRatio);
    PrintSpread("  ours", reorder);
    PrintSpread("  floor", floorReorder);

    // Escape pressed at moments spread over a move.
    const int span = std::max(10, int(SpreadOf(ours).Median));
    double worst = 0;
    int cancelled = 0, tries = 0;
    bool kept = true;
    for (int step = 0; step <= 10; ++step) {
        const TEscapeRound r = EscapeDuringMove(moved, span * step / 10);
        worst = std::max(worst, r.LatencyMs);
        cancelled += r.Cancelled ? 1 : 0;
        kept = kept && r.ListsKept;
        ++tries;
    }
    std::printf("Escape during a move: taken within %.1f ms at worst (goal 100); %d of %d moves cancelled; %s\n",
                worst, cancelled, tries, kept ? "cancelled moves left both lists as they were" : "A CANCELLED MOVE CHANGED THE LISTS");
    std::printf("ratio: %.2f\n", std::max(moveRatio, reorderRatio));
    return kept ? 0 : 1;
}
