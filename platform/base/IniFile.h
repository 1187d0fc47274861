#pragma once
#include <QString>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

// Shows the warning about a file that is not written (the desktop program shows
// it as a message; without one it goes to the log).
using TIniWarning = std::function<void(const QString& message)>;
void SetIniWarning(TIniWarning show);

// An INI file in UTF-8 (one in code page 936, as the original program wrote them, is
// read as such and written back in UTF-8) that keeps the order and the comments of its sections and keys
// ("Config.ini", "Engine.ini", the dbExpress files). It is never held open: every write
// reaches the disk before it returns, through a temporary file renamed over the old
// one, so a reader in another process never sees half a file; every read first looks
// whether the file changed on disk and reloads it then. Section and key names compare
// without regard to the case of ASCII letters. A write that cannot be done raises
// Exception naming the file; reads never fail and give the caller's default.
// A file that does not read completely (a line with a NUL or other control byte,
// bytes that are no text, a section without "]", a file that cannot be read) is
// never written: its readable lines are used, and the warning says once per run
// which file and line; until it is mended, a write to it raises Exception with
// that warning (which names the file) and changes nothing.
// One object may be used from several threads.
class TIniFile {
public:
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    QString FileName() const;

    QString ReadString(const QString& section, const QString& key, const QString& def = {}) const;
    // Decimal, or hexadecimal after "0x", "0X" or "$"; anything else gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // A whole number (on when not 0), or true/false; anything else gives def.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // A number with "." (or ",") as decimal separator; anything else gives def.
    double ReadFloat(const QString& section, const QString& key, double def) const;

    // Values are one line: CR and LF in a value are written as blanks. Blanks at both
    // ends of a value do not survive a read, as in every INI file.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);  // "1" or "0"
    void WriteFloat(const QString& section, const QString& key, double value);

    QStringList ReadSections() const;                       // in file order
    QStringList ReadSection(const QString& section) const;  // key names in file order
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    // Replaces a section by these keys (in this order) with one write of the file.
    void WriteSection(const QString& section, const QList<std::pair<QString, QString>>& values);
    void DeleteKey(const QString& section, const QString& key);

private:
    struct TState;
    std::unique_ptr<TState> d;
};
