/*
 * Converts between the stored text and its two forms by the first pair alone, so "DSN=x;FILE
 * NAME=y" stays a connection string and is kept whole.
 */
#include "core/schema/connections/AdoConnectionText.h"
#include "core/common/UserUtil.h"

TAdoConnectionText SplitAdoConnection(const QString& text)
{
    TAdoConnectionText result;
    if (text.contains(u'=') && NameOfPair(text).toUpper() == QLatin1String("FILE NAME")) {
        result.UseFile = true;
        result.FileName = ValueOfPair(text);
    } else {
        result.ConnectionString = text;
    }
    return result;
}

QString JoinAdoConnection(const TAdoConnectionText& connection)
{
    return connection.UseFile ? QStringLiteral("FILE NAME=") + connection.FileName : connection.ConnectionString;
}
