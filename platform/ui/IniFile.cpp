/*
 * Reads and writes settings in an INI file that other processes may change at the same time,
 * through a parsed copy kept in memory. A read takes the mutex, lets Refresh parse the file again
 * if its stamp differs, and answers from the copy; integer, boolean and float reads parse the text
 * ReadString returns. Writes end in Modify, which adds the folder lock, refreshes, applies the
 * change and saves only if something changed. Save replaces the file whole, so readers need no
 * folder lock: they open either the old file or the new one.
 */
#include "platform/ui/IniFile.h"
#include "platform/ui/Exception.h"
#include "platform/ui/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

// UTF-8 in, UTF-8 out: no conversion of the bytes is wanted.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the template bodies here, not from the ICU-linked library
#include <SimpleIni.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What identifies one state of the file on disk: a rename over it changes the inode,
// an edit in place the modification time or the size.
struct TStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    qint64 ModifiedNs = 0;
    // Moves on even when a tool sets the modification time back after an edit.
    qint64 ChangedNs = 0;

    static TStamp Of(const struct stat& st)
    {
        TStamp s;
        s.Exists = true;
        s.Device = st.st_dev;
        s.Inode = st.st_ino;
        s.Size = st.st_size;
        s.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.ChangedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        return s;
    }
    bool operator==(const TStamp&) const = default;
};

// Serialises the read-modify-write of writers in different processes: a lock on the
// folder (never on the file, which every write replaces), released by the kernel
// when a writer dies.
class TFolderLock {
public:
    explicit TFolderLock(const QByteArray& folder)
    {
        Fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd >= 0)
            while (::flock(Fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~TFolderLock()
    {
        if (Fd >= 0)
            ::close(Fd);  // closing releases the lock
    }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

private:
    int Fd = -1;
};

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

// Multi-line values are off in the parser, so a line break written as it is would split the value
// into separate lines of the file.
QString OneLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// Accepts decimal, 0x and $ notation: "$1F" gives 31. Hexadecimal goes through an unsigned value,
// so "0xFFFFFFFF" gives -1, while decimal 3000000000 is out of range and gives nothing, like empty
// text or "12abc".
std::optional<int> ParseInteger(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    int value = 0;
    if (text.size() > 2 && (text.startsWith(u"0x") || text.startsWith(u"0X")))
        value = int(text.mid(2).toUInt(&ok, 16));
    else if (text.size() > 1 && text.startsWith(u'$'))
        value = int(text.mid(1).toUInt(&ok, 16));
    else
        value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

struct TIniFile::TState {
    QString FileName;
    QByteArray NativeName;
    QByteArray Folder;
    mutable std::mutex Lock;
    mutable CSimpleIniA Ini{true, false, false};
    mutable TStamp Loaded;
    mutable bool Valid = false;

    // Brings the parsed copy up to the file on disk. Called under Lock.
    void Refresh() const
    {
        const int fd = ::open(NativeName.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // A missing (or unreadable) file reads as empty.
            if (Valid && !Loaded.Exists)
                return;
            Ini.Reset();
            Loaded = TStamp();
            Valid = true;
            return;
        }
        // Taken from the open descriptor, so stamp and content belong to one file even if a rename
        // replaces the name meanwhile; and taken before reading, so a later edit in place shows as
        // a new stamp.
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return;
        }
        const TStamp now = TStamp::Of(st);
        if (Valid && now == Loaded) {
            ::close(fd);
            return;
        }
        std::string content;
        content.reserve(size_t(st.st_size));
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            content.append(buffer, size_t(n));
        }
        ::close(fd);
        // A file the original program wrote is in code page 936: read it as such
        // (the next write stores it in UTF-8).
        const QByteArray bytes = QByteArray::fromRawData(content.data(), qsizetype(content.size()));
        // bytes points into content without owning it; the converted string is complete before the
        // assignment replaces that buffer.
        if (!IsValidUtf8(bytes))
            content = GbkToUnicode(bytes).toStdString();
        // LoadData adds to what is already there, so keys deleted from the file would survive
        // without this.
        Ini.Reset();
        Ini.LoadData(content);
        Loaded = now;
        Valid = true;
    }

    void Save()
    {
        std::string content;
        Ini.Save(content, false);
        // The text goes to a temporary file that commit renames over the old one; leaving by fail
        // keeps the old file.
        QSaveFile file(FileName);
        const auto fail = [&](const QString& reason) {
            Valid = false;  // the parsed copy is ahead of the file: read it again
            throw Exception(QStringLiteral("不能写入配置文件 [%1],返回信息 [%2].").arg(FileName, reason));
        };
        if (!file.open(QIODevice::WriteOnly))
            fail(file.errorString());
        if (file.write(content.data(), qint64(content.size())) != qint64(content.size()))
            fail(file.errorString());
        // The data must reach the disk before the rename, or a crash could leave the new name on
        // an incomplete file.
        if (!file.flush() || ::fsync(file.handle()) != 0)
            fail(file.errorString());
        if (!file.commit())
            fail(file.errorString());
        struct stat st {};
        // The rename gave the file a new inode; taking its stamp here spares the next Refresh from
        // parsing our own write.
        if (::stat(NativeName.constData(), &st) == 0) {
            Loaded = TStamp::Of(st);
            Valid = true;
        } else {
            Valid = false;
        }
    }

    // Runs one change of the file under both locks; writes only when it changed.
    template <class F>
    void Modify(F&& change)
    {
        // The mutex covers threads sharing this object, the folder lock other objects and
        // processes. Refresh comes after both, so the change builds on the latest write and does
        // not undo it.
        std::lock_guard guard(Lock);
        TFolderLock folderLock(Folder);
        Refresh();
        if (change())
            Save();
    }
};

TIniFile::TIniFile(const QString& fileName) : d(std::make_unique<TState>())
{
    d->FileName = fileName;
    d->NativeName = QFile::encodeName(fileName);
    d->Folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    d->Ini.SetSpaces(false);  // "key=value", as every INI writer of the platform
}

TIniFile::~TIniFile() = default;

QString TIniFile::FileName() const
{
    return d->FileName;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    std::lock_guard guard(d->Lock);
    d->Refresh();
    // A null default tells a missing key, which gives def, from an empty value, which gives an
    // empty string.
    const char* value = d->Ini.GetValue(Utf8(section).constData(), Utf8(key).constData(), nullptr);
    if (!value)
        return def;
    return QString::fromUtf8(value);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    return ParseInteger(ReadString(section, key)).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    const QString text = ReadString(section, key).trimmed();
    // Numbers come first: "0" is false, "2" and "$10" are true. Words other than true and false,
    // such as "yes", give def.
    if (const auto number = ParseInteger(text))
        return *number != 0;
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return def;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    QString text = ReadString(section, key).trimmed();
    if (text.isEmpty())
        return def;
    bool ok = false;
    double value = text.toDouble(&ok);
    // A decimal comma is tried second: "3,5" becomes 3.5, but "1,234.5" becomes "1.234.5", fails
    // again and gives def.
    if (!ok) {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        value = text.toDouble(&ok);
    }
    return ok ? value : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QByteArray s = Utf8(section), k = Utf8(key), v = Utf8(OneLine(value));
    d->Modify([&] {
        const char* old = d->Ini.GetValue(s.constData(), k.constData(), nullptr);
        // An equal value leaves the file, and so its stamp in other processes, alone.
        if (old && v == QByteArray(old))
            return false;
        d->Ini.SetValue(s.constData(), k.constData(), v.constData());
        return true;
    });
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    // The shortest digits that read back as the same double: 0.1 is stored as 0.1.
    WriteString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QStringList TIniFile::ReadSections() const
{
    std::lock_guard guard(d->Lock);
    d->Refresh();
    CSimpleIniA::TNamesDepend sections;
    d->Ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    // Keys ahead of the first header belong to a section with an empty name, left out here.
    for (const auto& entry : sections)
        if (*entry.pItem)
            result << QString::fromUtf8(entry.pItem);
    return result;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    std::lock_guard guard(d->Lock);
    d->Refresh();
    CSimpleIniA::TNamesDepend keys;
    d->Ini.GetAllKeys(Utf8(section).constData(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& entry : keys)
        result << QString::fromUtf8(entry.pItem);
    return result;
}

bool TIniFile::SectionExists(const QString& section) const
{
    std::lock_guard guard(d->Lock);
    d->Refresh();
    return d->Ini.GetSection(Utf8(section).constData()) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    std::lock_guard guard(d->Lock);
    d->Refresh();
    return d->Ini.GetValue(Utf8(section).constData(), Utf8(key).constData(), nullptr) != nullptr;
}

void TIniFile::EraseSection(const QString& section)
{
    const QByteArray s = Utf8(section);
    // A null key removes the whole section; Delete returns false when nothing was there, and then
    // nothing is saved.
    d->Modify([&] { return d->Ini.Delete(s.constData(), nullptr); });
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    const QByteArray s = Utf8(section), k = Utf8(key);
    // A section that loses its last key stays, empty.
    d->Modify([&] { return d->Ini.Delete(s.constData(), k.constData()); });
}
