/*
 * Converts the folder tree between its GBK text and a flat list of lines. The list has no parent
 * links: a line's parent is the nearest earlier line whose level is one less, so order and Level
 * together carry the tree. Reading checks shape, level, identity and name and throws at the first
 * bad line; writing puts the lines out in the order given.
 */
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/ItemNames.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

namespace {

[[noreturn]] void RaiseBadLine(int number, const QString& line)
{
    throw Exception(QStringLiteral("资源库的文件夹树第 %1 行格式错误: [%2].").arg(number).arg(line));
}

// Clears ok for "", "+3" and " 3", and for text that toInt refuses, such as a number beyond int.
int ReadNumber(QStringView text, bool* ok)
{
    const int value = text.toInt(ok);
    // A sign or blanks are no part of a stored number.
    *ok = *ok && !text.isEmpty() && text.front().isDigit();
    return value;
}

} // namespace

QList<TFolderLine> ReadFolderTreeText(const QByteArray& text)
{
    QList<TFolderLine> out;
    // Decoded before any splitting, as the second byte of a GBK character can equal "|".
    const QString all = GbkToUnicode(text);
    int number = 0;
    int previousLevel = 0;
    for (QStringView line : QStringView(all).split(QLatin1Char('\n'))) {
        ++number;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Parts separated by CR alone share one line number in messages.
        for (QStringView part : line.split(u'\r')) {
            if (part.trimmed().isEmpty())
                continue;
            // Each sign is sought behind the one before it, so the rights may hold "|" or "*":
            // "2/Lager|5/7*a|b" gives level 2, name Lager, identity 5/7 and rights a|b.
            const qsizetype slash = part.indexOf(u'/');
            const qsizetype bar = slash < 0 ? -1 : part.indexOf(u'|', slash + 1);
            const qsizetype star = bar < 0 ? -1 : part.indexOf(u'*', bar + 1);
            if (star < 0)
                RaiseBadLine(number, part.toString());
            const QStringView id = part.mid(bar + 1, star - bar - 1);
            const qsizetype idSlash = id.indexOf(u'/');
            bool okLevel = false, okDate = false, okTime = false;
            TFolderLine entry;
            entry.Level = ReadNumber(part.left(slash), &okLevel);
            entry.Name = part.mid(slash + 1, bar - slash - 1).toString();
            if (idSlash >= 0) {
                entry.Id.Date = ReadNumber(id.left(idSlash), &okDate);
                entry.Id.Time = ReadNumber(id.mid(idSlash + 1), &okTime);
            }
            entry.Rights = part.mid(star + 1).toString();
            // At most one level deeper, but back by any number: after level 2, levels 1 to 3 fit
            // and 4 does not. The first line has to be level 1, as previousLevel starts at 0.
            const bool levelFits = entry.Level >= 1 && entry.Level <= previousLevel + 1;
            if (!okLevel || !okDate || !okTime || !levelFits || !entry.Id.IsValid() || !IsFolderName(entry.Name))
                RaiseBadLine(number, part.toString());
            previousLevel = entry.Level;
            out.append(entry);
        }
    }
    return out;
}

QByteArray WriteFolderTreeText(const QList<TFolderLine>& lines)
{
    QString text;
    for (const TFolderLine& line : lines)
        text += QString::number(line.Level) + u'/' + line.Name + u'|' + QString::number(line.Id.Date) + u'/'
              + QString::number(line.Id.Time) + u'*' + line.Rights + QStringLiteral("\r\n");
    return UnicodeToGbk(text);
}
