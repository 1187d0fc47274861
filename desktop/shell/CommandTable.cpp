/*
 * Stores each class's commands as registered and answers lookups from a second map, where a
 * class's table also holds what its superclasses offer. Find builds missing merged tables by
 * walking up the superclass chain; Register changes the first map and empties the second.
 */
#include "desktop/shell/CommandTable.h"

#include <QMetaObject>
#include <QObject>
#include <unordered_map>

namespace {

using TCommandMap = std::unordered_map<QString, TCommand>;

// Each class's own entries, as registered.
std::unordered_map<const QMetaObject*, TCommandMap>& OwnTables()
{
    // A function-local static is made when first needed, so registrations that run during static
    // initialization in other sources find it ready.
    static std::unordered_map<const QMetaObject*, TCommandMap> tables;
    return tables;
}

// Each class's entries merged with its bases', made on first use. The maps keep
// their elements in place, so what Find hands out stays valid until the next
// registration.
std::unordered_map<const QMetaObject*, TCommandMap>& MergedTables()
{
    static std::unordered_map<const QMetaObject*, TCommandMap> tables;
    return tables;
}

void Overlay(TCommand& merged, const TCommand& own)
{
    // The parts merge separately: an entry that sets just Run still answers with the base's
    // Enabled and Checked.
    if (own.Run)
        merged.Run = own.Run;
    if (own.Enabled)
        merged.Enabled = own.Enabled;
    if (own.Checked)
        merged.Checked = own.Checked;
}

const TCommandMap& MergedTable(const QMetaObject* cls)
{
    auto& merged = MergedTables();
    if (const auto found = merged.find(cls); found != merged.end())
        return found->second;
    // The base's table is copied, so the overlay below leaves the base's own entries alone.
    TCommandMap table = cls->superClass() ? MergedTable(cls->superClass()) : TCommandMap();
    if (const auto own = OwnTables().find(cls); own != OwnTables().end()) {
        for (const auto& [name, command] : own->second)
            Overlay(table[name], command);
    }
    return merged.emplace(cls, std::move(table)).first->second;
}

} // namespace

const TCommand* CommandTable::Find(const QObject* object, const QString& name)
{
    if (!object)
        return nullptr;
    const TCommandMap& table = MergedTable(object->metaObject());
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

void CommandTable::Register(const QMetaObject* cls, const QString& name, TCommand command)
{
    OwnTables()[cls][name] = std::move(command);
    // Merged tables of derived classes hold copies of this entry too, so clearing just the one for
    // cls would leave them stale.
    MergedTables().clear();
}

QStringList CommandTable::HandledNames()
{
    QStringList names;
    for (const auto& [cls, table] : OwnTables()) {
        for (const auto& [name, command] : table) {
            if (command.Run && !names.contains(name))
                names.append(name);
        }
    }
    names.sort();
    return names;
}
