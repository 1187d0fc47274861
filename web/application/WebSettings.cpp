/*
 * Holds the process's copy of the settings and rereads it when the options file looks different.
 * WebSettings compares the file's present name, time and size with those kept from the last read;
 * a difference leads through RefreshWebSettings, which replaces settings and source together under
 * settingsLock. Callers get a copy of their own, which later refreshes leave unchanged.
 */
#include "web/application/WebSettings.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

int ReadSetting(const QString& section, const QString& key)
{
    // A key without a table row defaults to 0, so such a flag is off unless the file sets it.
    const TSettingsKey* row = FindSettingsKey(section, key);
    return ReadOptionInteger(section, key, row ? row->Default.toInt() : 0);
}

bool ReadFlag(const QString& section, const QString& key)
{
    return ReadSetting(section, key) != 0;
}

// What the settings were read from: the file's time and size when it was read.
struct TSettingsSource {
    QString File;
    QDateTime Modified;
    // Stays -1 without a file, unlike the 0 of an empty one, so a file that appears or vanishes
    // counts as a change.
    qint64 Size = -1;
    bool operator==(const TSettingsSource&) const = default;
};

TSettingsSource CurrentSource()
{
    TSettingsSource source;
    if (!OptionSet)
        return source;
    source.File = OptionSet->FileName();
    const QFileInfo info(source.File);
    if (info.exists()) {
        source.Modified = info.lastModified();
        source.Size = info.size();
    }
    return source;
}

QMutex settingsLock;
TWebSettings current;
TSettingsSource readFrom;
bool everRead = false;

} // namespace

TWebSettings ReadWebSettings()
{
    const QString web = Settings::Web, db = Settings::DB;
    TWebSettings s;
    s.TimeOut = ReadSetting(web, QStringLiteral("TimeOut"));
    s.MaxConnection = ReadSetting(web, QStringLiteral("MaxConnection"));
    s.NoRunSQL = ReadFlag(web, QStringLiteral("NoRunSQL"));
    s.ConsoleRows = ReadSetting(web, QStringLiteral("ConsoleRows"));
    s.Style = ReadSetting(db, QStringLiteral("Style"));
    s.ApplyIndex = ReadFlag(db, QStringLiteral("ApplyIndex"));
    s.CreateIndex = ReadFlag(db, QStringLiteral("CreateIndex"));
    s.RecLog = ReadFlag(web, QStringLiteral("RecLog"));
    s.OtherFiles = ReadFlag(web, QStringLiteral("OtherFiles"));
    s.HistoryFileCount = ReadSetting(web, QStringLiteral("HistoryFileCount"));
    s.GuestRec = ReadFlag(web, QStringLiteral("GuestRec"));
    s.ChartWidth = ReadSetting(web, QStringLiteral("ChartWidth"));
    s.ChartHeight = ReadSetting(web, QStringLiteral("ChartHeight"));
    s.BitmapChart = ReadFlag(web, QStringLiteral("BitmapChart"));
    return s;
}

void RefreshWebSettings()
{
    // The source is taken before the keys, so a change made while they are read is
    // read again next time.
    const TSettingsSource source = CurrentSource();
    const TWebSettings settings = ReadWebSettings();
    // Taken only after the keys are read, so that reading them does not block other threads.
    const QMutexLocker lock(&settingsLock);
    current = settings;
    readFrom = source;
    everRead = true;
}

TWebSettings WebSettings()
{
    {
        const QMutexLocker lock(&settingsLock);
        if (everRead && CurrentSource() == readFrom)
            return current;
    }
    // The lock must be free by now: RefreshWebSettings takes it itself, and this QMutex is not
    // recursive, so holding it would deadlock.
    RefreshWebSettings();
    const QMutexLocker lock(&settingsLock);
    return current;
}
