#include "core/schema/connections/OdbcConnectionParts.h"
#include "platform/data/OdbcConnectionString.h"

#include <QStringList>

namespace {

bool IsOneOf(const QString& key, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

TOdbcConnectionParts SplitOdbcConnectionString(const QString& text)
{
    TOdbcConnectionParts parts;
    QStringList extra;
    const TOdbcConnectionString parsed(text);
    for (const TOdbcConnectionString::TAttribute& a : parsed.Attributes()) {
        QString* target = nullptr;
        if (IsOneOf(a.Key, {"DSN"})) target = &parts.Dsn;
        else if (IsOneOf(a.Key, {"DRIVER"})) target = &parts.Driver;
        else if (IsOneOf(a.Key, {"SERVER", "SERVERNAME"})) target = &parts.Server;
        else if (IsOneOf(a.Key, {"PORT"})) target = &parts.Port;
        else if (IsOneOf(a.Key, {"DATABASE"})) target = &parts.Database;
        else if (IsOneOf(a.Key, {"UID", "USER ID", "USERNAME"})) target = &parts.User;
        else if (IsOneOf(a.Key, {"PWD", "PASSWORD"})) target = &parts.Password;
        if (target && target->isEmpty())
            *target = a.Value;
        else if (!target)
            extra << a.Key + u'=' + text.mid(a.ValueStart, a.ValueLength).trimmed();
    }
    parts.Extra = extra.join(u';');
    return parts;
}

QString BuildOdbcConnectionString(const TOdbcConnectionParts& parts)
{
    QStringList items;
    const auto add = [&items](const char* key, const QString& value, bool braced = false) {
        if (!value.trimmed().isEmpty())
            items << QLatin1String(key) + u'=' + TOdbcConnectionString::QuoteValue(value.trimmed(), braced);
    };
    if (!parts.Dsn.trimmed().isEmpty()) {
        add("DSN", parts.Dsn);
    } else {
        add("DRIVER", parts.Driver, true);
        add("SERVER", parts.Server);
        add("PORT", parts.Port);
    }
    add("DATABASE", parts.Database);
    add("UID", parts.User);
    // A password is taken as typed: blanks at its ends belong to it.
    if (!parts.Password.isEmpty())
        items << QStringLiteral("PWD=") + TOdbcConnectionString::QuoteValue(parts.Password);
    const QString extra = parts.Extra.trimmed();
    if (!extra.isEmpty())
        items << extra;
    QString text = items.join(u';');
    while (text.endsWith(u';'))
        text.chop(1);
    return text;
}
