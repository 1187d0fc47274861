/*
 * Collects the web service's limits from the options store into one settings value, which is
 * normalized before it is returned.
 */
#include "web/framework/WebServiceSettingsReader.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"

#include <QRegularExpression>

namespace {
// A key without a row in the settings table falls back to 0.
int ReadWebInteger(const QString& key)
{
    const TSettingsKey* row = FindSettingsKey(Settings::Web, key);
    return ReadOptionInteger(Settings::Web, key, row ? row->Default.toInt() : 0);
}
} // namespace

TWebServiceSettings ReadWebServiceSettings()
{
    TWebServiceSettings settings;
    settings.SessionTimeOut = ReadWebInteger(Settings::TimeOut);
    settings.MaxSessions = ReadWebInteger(Settings::MaxConnection);
    settings.WorkerThreads = ReadWebInteger(Settings::PoolSize);
    // Commas, semicolons and white space all separate, so "a, b;c" gives three entries and an
    // empty option none.
    settings.TrustedProxies = ReadOptionString(Settings::Web, Settings::TrustedProxies, QString())
                                  .split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    // Widened before multiplying: 2097152 KB is 2147483648 bytes, one more than a 32-bit int
    // holds.
    settings.MaxPostBytes = qint64(ReadWebInteger(Settings::MaxPostSize)) * 1024;
    settings.MaxUploadBytes = qint64(ReadWebInteger(Settings::MaxUploadSize)) * 1024;
    return settings.Normalized();
}
