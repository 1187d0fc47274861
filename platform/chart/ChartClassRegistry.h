#pragma once
// The classes the component text may make, by the names documents give them. The
// eleven layer classes are there from the start (they come with the kit); the
// program registers the chart class TDBChart at start-up, as documents need it.
// A name that is not registered is refused, so text from outside makes nothing
// but these classes. Safe to use from any thread.
#include <QString>
#include <functional>
#include <memory>

class TChartComponent;

using TChartComponentMaker = std::function<TChartComponent*()>;

void RegisterChartClass(const QString& className, TChartComponentMaker maker);
template <class T>
void RegisterChartClass()
{
    RegisterChartClass(QString::fromLatin1(T::staticMetaObject.className()), [] { return new T; });
}
bool IsChartClassRegistered(const QString& className);
// A new component of the class (no owner), or nullptr when the class is not
// registered.
std::unique_ptr<TChartComponent> CreateChartComponent(const QString& className);
