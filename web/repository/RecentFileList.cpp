/*
 * Keeps each user's recent files as one database row, the lines as text in A2 and a version number
 * in A3, and changes it without holding a lock. An update reads the row, edits the lines in memory
 * and writes them back only where the version is still the one read; if that fails, it starts over
 * from a fresh read. Rows are keyed by the lower-cased user name, and a list that becomes empty
 * loses its row.
 */
#include "web/repository/RecentFileList.h"
#include "web/application/WebConnection.h"
#include "web/application/WebSettings.h"
#include "web/framework/SessionStatement.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"

#include <algorithm>
#include <optional>

namespace {

// The version, not the lines, tells whether a row exists: a row with empty text still has one and
// must be updated, not inserted.
struct TStoredList {
    QStringList Lines;
    std::optional<qint64> Version;  // none: the user has no row
};

TStoredList ReadStoredList(const QString& key)
{
    TSessionStatement read(WebDatabaseAlias(), QStringLiteral("select A2, A3 from QM__RECENT where A1=:u"));
    TQuery& q = read.Bind(QStringLiteral("u"), ftString, key).Open();
    TStoredList stored;
    if (!q.Eof()) {
        // The stored text ends in CR LF, so a plain split would yield an empty last line.
        stored.Lines = q.Fields(0)->AsString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        stored.Version = q.Fields(1)->AsInteger();
    }
    return stored;
}

// Writes the list over the version read; false when another host came first.
bool WriteStoredList(const QString& key, const TStoredList& read, const QStringList& lines)
{
    const QString alias = WebDatabaseAlias();
    const QString text = lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (!read.Version) {
        // No row and nothing to store is already the wanted state.
        if (lines.isEmpty())
            return true;
        try {
            TSessionStatement(alias, QStringLiteral("insert into QM__RECENT (A1, A2, A3) values (:u, :t, 1)"))
                .Bind(QStringLiteral("u"), ftString, key)
                .Bind(QStringLiteral("t"), ftMemo, text)
                .Exec();
            return true;
        } catch (const Exception&) {
            // Another host made the user's row meanwhile: read it and go again.
            if (ReadStoredList(key).Version)
                return false;
            // There is still no row, so the insert failed for another reason and a retry would not
            // help.
            throw;
        }
    }
    if (lines.isEmpty())
        return TSessionStatement(alias, QStringLiteral("delete from QM__RECENT where A1=:u and A3=:v"))
                   .Bind(QStringLiteral("u"), ftString, key)
                   .Number(QStringLiteral("v"), *read.Version)
                   .Exec() == 1;
    // If two hosts both read version 5, the first write makes it 6; the second then matches no row
    // with A3=5 and returns false.
    return TSessionStatement(alias, QStringLiteral("update QM__RECENT set A2=:t, A3=:n where A1=:u and A3=:v"))
               .Bind(QStringLiteral("t"), ftMemo, text)
               .Number(QStringLiteral("n"), *read.Version + 1)
               .Bind(QStringLiteral("u"), ftString, key)
               .Number(QStringLiteral("v"), *read.Version)
               .Exec() == 1;
}

constexpr int WriteAttempts = 20;

// Written into new lines and compared with stored ones, so changing this form would orphan the
// lines already saved.
QString RecentLink(const TRepositoryId& id)
{
    return QStringLiteral("id1=%1&id2=%2").arg(id.Date).arg(id.Time);
}

} // namespace

QString RecentFileLink(const QString& line)
{
    return line.section(u'|', 0, 0);
}

QString RecentFileName(const QString& line)
{
    // Takes everything after the first bar, so "id1=1&id2=2|a|b.qry" gives "a|b.qry".
    return line.section(u'|', 1);
}

std::optional<TRepositoryId> RecentFileId(const QString& line)
{
    const QString link = RecentFileLink(line);
    const qsizetype amp = link.indexOf(u'&');
    if (!link.startsWith(QLatin1String("id1=")) || amp < 0 || !QStringView(link).mid(amp).startsWith(QLatin1String("&id2=")))
        return std::nullopt;
    bool dateOk = false, timeOk = false;
    // In "id1=739000&id2=3600000" amp is 10: six digits are taken from position 4, and the rest
    // from 15. The comparison below then refuses "id1=007&id2=5", which parses but would be
    // written back as "id1=7&id2=5".
    const TRepositoryId id{QStringView(link).mid(4, amp - 4).toInt(&dateOk), QStringView(link).mid(amp + 5).toInt(&timeOk)};
    // Only the form this list writes: a link of other text would not find the file.
    if (!dateOk || !timeOk || RecentLink(id) != link)
        return std::nullopt;
    return id;
}

QStringList RecentFileList(const QString& user)
{
    if (WebSettings().HistoryFileCount <= 0 || user.isEmpty())
        return {};
    return ReadStoredList(user.toLower()).Lines;
}

void UpdateRecentFiles(const QString& user, const TRepositoryId& id, const QString& name, bool remove)
{
    const int count = WebSettings().HistoryFileCount;
    if (count <= 0 || user.isEmpty())
        return;
    const QString key = user.toLower();
    const QString link = RecentLink(id);
    for (int attempt = 0; attempt < WriteAttempts; ++attempt) {
        const TStoredList read = ReadStoredList(key);
        QStringList lines = read.Lines;
        if (remove) {
            // Matches by identity alone, so the name passed in plays no part in a removal.
            const auto at = std::find_if(lines.cbegin(), lines.cend(),
                                         [&](const QString& line) { return RecentFileLink(line) == link; });
            if (at == lines.cend())
                return;
            lines.erase(at);
        } else {
            const QString entry = link + u'|' + name;
            // Compares link and name together: a line with the same identity but another name
            // stays. The flag stops after one match.
            lines.removeIf([&, first = true](const QString& line) mutable {
                const bool drop = first && line.compare(entry, Qt::CaseInsensitive) == 0;
                first = first && !drop;
                return drop;
            });
            // Leaves room for the new entry: with a count of 10 the list is cut to 9 first.
            // Cutting after the old line is gone means that reopening a listed file pushes no
            // other out.
            while (lines.size() > count - 1)
                lines.removeLast();
            lines.prepend(entry);
            // The file already stood first with the same spelling, so the write and its new
            // version are spared.
            if (lines == read.Lines)
                return;
        }
        if (WriteStoredList(key, read, lines))
            return;
    }
    throw Exception(QStringLiteral("最近文件列表正被其他会话频繁修改,请稍后再试."));
}
