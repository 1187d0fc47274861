/*
 * Keeps the program's options as text in one INI file and converts them to and from integers,
 * booleans and date-times. Each member call goes to the TIniFile the store owns; numbers and
 * date-times are parsed here, so text that does not parse gives the caller's default. The free
 * ReadOption functions take the same path through the global pointer and need no store.
 * ShowOptionsDialog needs a runner set beforehand and raises without one.
 */
#include "core/common/settings/OptionSet.h"
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include "platform/base/ProgramFolder.h"

#include <atomic>

TOptionSet* OptionSet = nullptr;

namespace {
// One runner for the whole process, not one per store; atomic, so setting it on one thread while
// another loads it is no data race.
std::atomic<TOptionsDialogRunner> dialogRunner{nullptr};
}

TOptionSet::TOptionSet(const QString& fileName) : FIniFile(std::make_unique<TIniFile>(fileName))
{
}

TOptionSet::~TOptionSet() = default;

QString TOptionSet::FileName() const
{
    return FIniFile->FileName();
}

int TOptionSet::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QString text = FIniFile->ReadString(section, key).trimmed();
    if (text.isEmpty())
        return def;
    bool ok = false;
    int value = 0;
    // "0x1F" gives 31. The digits are read as unsigned, so all 32 bits can be written:
    // "0xFFFFFFFF" becomes -1. A bare "0x" goes to the decimal parse, fails there and gives def.
    if (text.size() > 2 && (text.startsWith(u"0x") || text.startsWith(u"0X")))
        value = int(text.mid(2).toUInt(&ok, 16));
    else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

QString TOptionSet::ReadString(const QString& section, const QString& key, const QString& def) const
{
    return FIniFile->ReadString(section, key, def);
}

QDateTime TOptionSet::ReadDateTime(const QString& section, const QString& key, const QDateTime& def) const
{
    const QString text = FIniFile->ReadString(section, key).trimmed();
    if (text.isEmpty())
        return def;
    return SettingTextToDateTime(text).value_or(def);
}

bool TOptionSet::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Words such as "true" are no numbers and give def; "2" counts as on.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TOptionSet::WriteInteger(const QString& section, const QString& key, int value)
{
    FIniFile->WriteInteger(section, key, value);
}

void TOptionSet::WriteString(const QString& section, const QString& key, const QString& value)
{
    FIniFile->WriteString(section, key, value);
}

void TOptionSet::WriteDateTime(const QString& section, const QString& key, const QDateTime& value)
{
    FIniFile->WriteString(section, key, DateTimeToSettingText(value));
}

void TOptionSet::WriteBool(const QString& section, const QString& key, bool value)
{
    FIniFile->WriteBool(section, key, value);
}

void TOptionSet::ShowOptionsDialog(int page)
{
    // Loaded once, so the pointer tested is the one called.
    const TOptionsDialogRunner runner = dialogRunner.load();
    if (!runner)
        throw Exception(QStringLiteral("选项对话框不可用."));
    runner(*this, page);
}

void TOptionSet::SetOptionsDialogRunner(TOptionsDialogRunner runner)
{
    dialogRunner.store(runner);
}

QString ConfigFileName()
{
    return ProgramFile(QStringLiteral("Config.ini"));
}

int ReadOptionInteger(const QString& section, const QString& key, int def)
{
    return OptionSet ? OptionSet->ReadInteger(section, key, def) : def;
}

QString ReadOptionString(const QString& section, const QString& key, const QString& def)
{
    return OptionSet ? OptionSet->ReadString(section, key, def) : def;
}

bool ReadOptionBool(const QString& section, const QString& key, bool def)
{
    return ReadOptionInteger(section, key, def ? 1 : 0) != 0;
}

QString DateTimeToSettingText(const QDateTime& value)
{
    // As DateTimeToStr: the time is left out at midnight.
    const QTime t = value.time();
    if (t == QTime(0, 0))
        return value.toString(QStringLiteral("yyyy-MM-dd"));
    // Milliseconds are written only when there are some: 08:30:00 stays as it is, a quarter second
    // later ends in ".250".
    if (t.msec() != 0)
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> SettingTextToDateTime(const QString& raw)
{
    // Runs of blanks shrink to one, since the formats below expect a single space.
    QString text = raw.simplified();
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    text.replace(QLatin1Char('.'), QLatin1Char('-'));
    // "yyyy-MM-dd HH:mm:ss-zzz" after the replacement above: put the dot back.
    static const QStringList formats = {
        QStringLiteral("yyyy-M-d H:m:s-zzz"), QStringLiteral("yyyy-M-d H:m:s"),
        QStringLiteral("yyyy-M-d H:m"),     QStringLiteral("yyyy-M-d"),
    };
    // A format must match the whole text, so their order does not let a shorter one cut off a
    // time: "2024/3/5" becomes "2024-3-5", fails the first three and gives midnight of that day.
    for (const QString& format : formats) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return value;
    }
    return std::nullopt;
}
