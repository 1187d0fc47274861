#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <type_traits>

class QObject;
struct QMetaObject;

// A command a window or frame class offers the main window's actions, under the
// command name of the actions that carry it (the action's name without its category:
// "EditCopyMethod" carries "CopyMethod").
struct TCommand {
    std::function<void(QObject*)> Run;      // empty: the class answers the queries only
    std::function<bool(QObject*)> Enabled;  // empty: enabled whenever it runs
    std::function<bool(QObject*)> Checked;  // empty: the checked state is left as it is
};

// The commands of every window and frame class: one table per class, registered once
// as the program starts (see TCommandsOf). A class offers its bases' commands too;
// an entry of its own replaces the base's run, enabled and checked parts it sets and
// keeps the base's for the parts it leaves empty.
namespace CommandTable {

// The command of that name for the object's class, merged along its bases; nullptr
// when neither the class nor a base has an entry.
const TCommand* Find(const QObject* object, const QString& name);
// Adds an entry to the table of a class; an entry the class had under that name
// already is replaced.
void Register(const QMetaObject* cls, const QString& name, TCommand command);
// The command names some class offers a handler for, sorted.
QStringList HandledNames();

} // namespace CommandTable

// Registers the commands of class T (a QObject class with its own meta-object):
//
//   const TCommandsOf<TFmExample> ExampleCommands{
//       {"CopyMethod", &TFmExample::CopyMethod, &TFmExample::GetCopyMethodEnabled},
//       {"ListViewIcon", [](TFmExample& w) { ... }, ..., ...},
//   };
//
// at namespace scope in the class's source. Run, enabled and checked are member
// functions of T or callables taking T&; nullptr leaves a part empty.
template <class T>
class TCommandsOf {
public:
    struct TEntry {
        template <class R, class E = std::nullptr_t, class C = std::nullptr_t>
        TEntry(const char* name, R run, E enabled = nullptr, C checked = nullptr)
            : Name(name), Command{Bind<void>(run), Bind<bool>(enabled), Bind<bool>(checked)}
        {
        }
        const char* Name;
        TCommand Command;
    };

    TCommandsOf(std::initializer_list<TEntry> entries)
    {
        for (const TEntry& entry : entries)
            CommandTable::Register(&T::staticMetaObject, QString::fromLatin1(entry.Name), entry.Command);
    }

private:
    template <class Result, class F>
    static std::function<Result(QObject*)> Bind(F f)
    {
        if constexpr (std::is_null_pointer_v<F>)
            return {};
        else
            return [f](QObject* object) -> Result { return std::invoke(f, *static_cast<T*>(object)); };
    }
};
