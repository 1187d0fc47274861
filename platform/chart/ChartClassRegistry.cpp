/*
 * Maps class names to functions that make components, so that text can name the objects it wants.
 * One table, filled with the layer classes on first use, serves the three public functions, and
 * each takes its lock around the map access. Makers run after the lock is released.
 */
#include "platform/chart/ChartClassRegistry.h"

#include "platform/chart/AreaSeries.h"
#include "platform/chart/ArrowSeries.h"
#include "platform/chart/BarSeries.h"
#include "platform/chart/BubbleSeries.h"
#include "platform/chart/ChartShape.h"
#include "platform/chart/FastLineSeries.h"
#include "platform/chart/GanttSeries.h"
#include "platform/chart/HorizBarSeries.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/PieSeries.h"
#include "platform/chart/PointSeries.h"

#include <QHash>
#include <QMutex>

namespace {

struct TRegistry {
    QMutex Lock;
    QHash<QString, TChartComponentMaker> Makers;
};

template <class T>
void AddKind(TRegistry& registry)
{
    // The key comes from the meta-object, so T needs its own Q_OBJECT; without it className()
    // gives the base class's name and the entry lands under that.
    registry.Makers.insert(QString::fromLatin1(T::staticMetaObject.className()), [] { return new T; });
}

TRegistry& Registry()
{
    // A function-local static is initialised once even when threads race, so filling the table
    // here needs no lock. It is never deleted and so stays usable during program exit.
    static TRegistry* registry = [] {
        auto* r = new TRegistry;
        AddKind<TLineSeries>(*r);
        AddKind<TAreaSeries>(*r);
        AddKind<TPointSeries>(*r);
        AddKind<TBarSeries>(*r);
        AddKind<THorizBarSeries>(*r);
        AddKind<TPieSeries>(*r);
        AddKind<TChartShape>(*r);
        AddKind<TFastLineSeries>(*r);
        AddKind<TArrowSeries>(*r);
        AddKind<TGanttSeries>(*r);
        AddKind<TBubbleSeries>(*r);
        return r;
    }();
    return *registry;
}

} // namespace

void RegisterChartClass(const QString& className, TChartComponentMaker maker)
{
    TRegistry& r = Registry();
    QMutexLocker lock(&r.Lock);
    // A name that is already present gets the new maker in place of the old one.
    r.Makers.insert(className, std::move(maker));
}

bool IsChartClassRegistered(const QString& className)
{
    TRegistry& r = Registry();
    QMutexLocker lock(&r.Lock);
    return r.Makers.contains(className);
}

std::unique_ptr<TChartComponent> CreateChartComponent(const QString& className)
{
    TRegistry& r = Registry();
    TChartComponentMaker maker;
    {
        QMutexLocker lock(&r.Lock);
        // The maker is copied out so that it runs unlocked: QMutex is not recursive, and a
        // constructor that used the registry would otherwise deadlock. An unknown name yields an
        // empty function, hence nullptr below.
        maker = r.Makers.value(className);
    }
    return maker ? std::unique_ptr<TChartComponent>(maker()) : nullptr;
}
