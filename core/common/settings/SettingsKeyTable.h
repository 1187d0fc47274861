#pragma once
#include <QList>
#include <QString>

// How a key's value is written in "Config.ini".
enum class TSettingKind {
    Integer,   // decimal text
    Boolean,   // "1" or "0"
    Text,      // one line as it is
    Colour,    // decimal text of the colour value (BGR; system colours negative)
    Font,      // the one-line font text (FontToString)
};

// One key of "Config.ini": every section and key that a part of the program reads
// or writes. Default is the text the readers' default stands for; where readers
// of one key disagree, the table names the common default and the readers say
// their own at the call.
struct TSettingsKey {
    QString Section;
    QString Key;
    TSettingKind Kind;
    QString Default;
    bool ReadByWeb;   // also read by the web extension
    QString Governs;
};

// SettingsKeyTable: the sections in file order (Gen, DB, View, TSK, Web), keys in
// the order of the settings Part.
const QList<TSettingsKey>& SettingsKeyTable();

// The row of a key (section and key compared without regard to case), or null.
const TSettingsKey* FindSettingsKey(const QString& section, const QString& key);

// Section and key names every reader uses.
namespace Settings {
inline const QString Gen = QStringLiteral("Gen");
inline const QString DB = QStringLiteral("DB");
inline const QString View = QStringLiteral("View");
inline const QString TSK = QStringLiteral("TSK");
inline const QString Web = QStringLiteral("Web");

// The key of the password scrambler ([DB] ScrambleKey); its default is the built-in
// key (ScramblerKey of the shared constants), the same in both deliverables.
inline const QString ScrambleKey = QStringLiteral("ScrambleKey");

// [Web] keys of the web host and its framework (their defaults are in the table).
inline const QString TimeOut = QStringLiteral("TimeOut");
inline const QString MaxConnection = QStringLiteral("MaxConnection");
inline const QString PoolSize = QStringLiteral("PoolSize");
inline const QString TrustedProxies = QStringLiteral("TrustedProxies");
inline const QString MaxPostSize = QStringLiteral("MaxPostSize");
inline const QString MaxUploadSize = QStringLiteral("MaxUploadSize");

// [TSK] ScanInterval in seconds: 0 would fire the task timer without pause, and
// beyond the largest value the milliseconds no longer fit the timer.
constexpr int MinScanInterval = 1;
constexpr int MaxScanInterval = 2147483;
constexpr int DefaultScanInterval = 600;
inline bool IsValidScanInterval(int seconds)
{
    return seconds >= MinScanInterval && seconds <= MaxScanInterval;
}
} // namespace Settings
