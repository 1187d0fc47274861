#include "platform/base/IniFile.h"
#include "platform/base/Exception.h"
#include "platform/base/FolderLock.h"
#include "platform/base/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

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

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

QString OneLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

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

// The text of an INI file: UTF-8, or else code page 936 as the original program
// wrote it (the next write stores it in UTF-8). Lines that are not a section, a
// key with "=", a comment or blank (a NUL or other control byte, bytes that are no
// text, a section without its "]") are left out, and so are the keys after a
// broken section line, which would otherwise land in the section before it.
struct TReadText {
    QString Text;
    int BadLine = 0;  // the first line left out, from 1; 0 when none
};

TReadText ReadIniText(const QByteArray& bytes)
{
    const bool utf8 = IsValidUtf8(bytes);
    const QString all = utf8 ? QString::fromUtf8(bytes) : GbkToUnicode(bytes);
    TReadText out;
    QStringList kept;
    bool inBrokenSection = false;
    const QStringList lines = all.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QString t = line.trimmed();
        bool ok = true;
        for (const QChar c : line)
            ok &= !((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f || (!utf8 && c.unicode() == 0xfffd));
        const bool header = t.startsWith(u'[');
        if (ok && header)
            ok = t.contains(u']');
        else if (ok && !t.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#'))
            ok = t.contains(u'=');
        if (!ok) {
            if (!out.BadLine)
                out.BadLine = i + 1;
            inBrokenSection |= header;
            continue;
        }
        if (header)
            inBrokenSection = false;
        else if (inBrokenSection)
            continue;
        kept << line;
    }
    out.Text = kept.join(u'\n');
    return out;
}

std::mutex warningLock;
TIniWarning warning;

// Says once per file and run why a file is not written.
void ReportIniDamageOnce(const QString& fileName, const QString& why)
{
    static QSet<QString> reported;
    TIniWarning show;
    {
        std::lock_guard guard(warningLock);
        if (reported.contains(fileName))
            return;
        reported.insert(fileName);
        show = warning;
    }
    if (show)
        show(why);
    else
        qWarning("%s", qPrintable(why));
}

} // namespace

void SetIniWarning(TIniWarning show)
{
    std::lock_guard guard(warningLock);
    warning = std::move(show);
}

struct TIniFile::TState {
    QString FileName;
    QByteArray NativeName;
    QString Folder;
    mutable std::mutex Lock;
    mutable CSimpleIniA Ini{true, false, false};
    mutable TStamp Loaded;
    mutable bool Valid = false;

    // Why the file on disk is not to be written (it did not read completely); empty
    // when it read in full.
    mutable QString Damage;

    // Brings the parsed copy up to the file on disk. Called under Lock.
    void Refresh() const
    {
        const int fd = ::open(NativeName.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // A missing file reads as empty; one that is there but cannot be read
            // reads as empty too, and is never written over.
            const bool missing = errno == ENOENT;
            if (Valid && !Loaded.Exists && Damage.isEmpty() == missing)
                return;
            Ini.Reset();
            Loaded = TStamp();
            Valid = true;
            SetDamage(missing ? QString() : QStringLiteral("配置文件 [%1] 不能读取:%2.程序不会改写它,修改的设置不会保存.")
                                                .arg(FileName, QString::fromLocal8Bit(std::strerror(errno))));
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            // Not a file at all: nothing to keep; a write fails on it by itself.
            ::close(fd);
            Ini.Reset();
            Loaded = TStamp();
            Valid = true;
            SetDamage(QString());
            return;
        }
        const TStamp now = TStamp::Of(st);
        if (Valid && now == Loaded) {
            ::close(fd);
            return;
        }
        QByteArray bytes;
        bytes.reserve(qsizetype(st.st_size));
        char buffer[16384];
        bool complete = true;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            complete = n == 0;
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        ::close(fd);
        const TReadText text = ReadIniText(bytes);
        Ini.Reset();
        Ini.LoadData(text.Text.toStdString());
        Loaded = now;
        Valid = true;
        if (!complete)
            SetDamage(QStringLiteral("配置文件 [%1] 没有读完.程序不会改写它,修改的设置不会保存.").arg(FileName));
        else if (text.BadLine > 0)
            SetDamage(QStringLiteral("配置文件 [%1] 的第 %2 行无法识别.程序只使用能识别的内容,不会改写这个文件,修改的设置不会保存.")
                          .arg(FileName).arg(text.BadLine));
        else
            SetDamage(QString());
    }

    void SetDamage(const QString& why) const
    {
        Damage = why;
        if (!why.isEmpty())
            ReportIniDamageOnce(FileName, why);
    }

    void Save()
    {
        std::string content;
        Ini.Save(content, false);
        QSaveFile file(FileName);
        const auto fail = [&](const QString& reason) {
            Valid = false;  // the parsed copy is ahead of the file: read it again
            throw Exception(QStringLiteral("不能写入配置文件 [%1],返回信息 [%2].").arg(FileName, reason));
        };
        if (!file.open(QIODevice::WriteOnly))
            fail(file.errorString());
        if (file.write(content.data(), qint64(content.size())) != qint64(content.size()))
            fail(file.errorString());
        if (!file.flush() || ::fsync(file.handle()) != 0)
            fail(file.errorString());
        if (!file.commit())
            fail(file.errorString());
        struct stat st {};
        if (::stat(NativeName.constData(), &st) == 0) {
            Loaded = TStamp::Of(st);
            Valid = true;
        } else {
            Valid = false;
        }
    }

    // Runs one change of the file under both locks; writes only when it changed.
    // A file that did not read completely is never written over: the change raises
    // the warning that says so, and the caller's value is not stored.
    template <class F>
    void Modify(F&& change)
    {
        std::lock_guard guard(Lock);
        TFolderLock folderLock(Folder, TFolderLock::Exclusive);
        Refresh();
        if (!Damage.isEmpty())
            throw Exception(Damage);
        if (change())
            Save();
    }
};

TIniFile::TIniFile(const QString& fileName) : d(std::make_unique<TState>())
{
    d->FileName = fileName;
    d->NativeName = QFile::encodeName(fileName);
    d->Folder = QFileInfo(fileName).absolutePath();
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
    d->Modify([&] { return d->Ini.Delete(s.constData(), nullptr); });
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    const QByteArray s = Utf8(section), k = Utf8(key);
    d->Modify([&] { return d->Ini.Delete(s.constData(), k.constData()); });
}

void TIniFile::WriteSection(const QString& section, const QList<std::pair<QString, QString>>& values)
{
    const QByteArray s = Utf8(section);
    QList<std::pair<QByteArray, QByteArray>> entries;
    for (const auto& [key, value] : values)
        entries.append({Utf8(key), Utf8(OneLine(value))});
    d->Modify([&] {
        d->Ini.Delete(s.constData(), nullptr);
        for (const auto& [key, value] : entries)
            d->Ini.SetValue(s.constData(), key.constData(), value.constData());
        return true;
    });
}
