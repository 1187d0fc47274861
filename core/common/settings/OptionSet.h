#pragma once
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class TIniFile;
class TFmOptioner;
class TOptionSet;

// Runs the options dialog for the store: installed by the shell, which owns the
// window; the store itself links no window code.
using TOptionsDialogRunner = void (*)(TOptionSet& store, int page);

// The program's single options store over "Config.ini". Every reader names section,
// key and default at the call; every write is in the file when the call returns, so
// another process (the web extension) reads it at once; nothing is kept in memory
// and nothing is saved at exit.
class TOptionSet {
public:
    explicit TOptionSet(const QString& fileName);
    ~TOptionSet();
    TOptionSet(const TOptionSet&) = delete;
    TOptionSet& operator=(const TOptionSet&) = delete;

    QString FileName() const;

    // Decimal, or hexadecimal after "0x"; a missing key, an empty value or any
    // other text gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // "yyyy-MM-dd hh:mm:ss" as written by WriteDateTime, also a date alone or with
    // minutes only, "/" or "." between the date's parts; anything else gives def.
    QDateTime ReadDateTime(const QString& section, const QString& key, const QDateTime& def) const;
    // A boolean option is read with ReadInteger and is on when not 0; this says so.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // A file that cannot be written raises Exception naming it.
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteDateTime(const QString& section, const QString& key, const QDateTime& value);
    void WriteBool(const QString& section, const QString& key, bool value);  // "1" or "0"

    // The options dialog on the given page (the shell installs it).
    void ShowOptionsDialog(int page);
    static void SetOptionsDialogRunner(TOptionsDialogRunner runner);

    int LastPage = 0;               // the page shown when the dialog was last confirmed
    TFmOptioner* Dialog = nullptr;  // the dialog while ShowOptionsDialog runs

    // The store's INI file, for the few that need sections or key lists.
    TIniFile& IniFile() const { return *FIniFile; }

private:
    std::unique_ptr<TIniFile> FIniFile;
};

// The one instance: created by the main window on ConfigFileName() before anything
// else, deleted when it is destroyed. Null in programs without the shell.
extern TOptionSet* OptionSet;

// "Config.ini" in the program folder.
QString ConfigFileName();

// Reads through OptionSet, or gives def where there is none (headless programs and
// tests that install no store).
int ReadOptionInteger(const QString& section, const QString& key, int def);
QString ReadOptionString(const QString& section, const QString& key, const QString& def);
bool ReadOptionBool(const QString& section, const QString& key, bool def);

// The date-time text of the settings file.
QString DateTimeToSettingText(const QDateTime& value);
std::optional<QDateTime> SettingTextToDateTime(const QString& text);
