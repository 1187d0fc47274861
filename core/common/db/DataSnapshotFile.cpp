/*
 * Writes and reads data snapshots: a text header that ends in a marker line, then the table bytes
 * and the memo bytes. Both readers look for the end line with HeaderEnd and hand the header to
 * LayoutOf, which checks the two lengths against the total size before it parses the field lines.
 * The device reader collects just enough pieces to hold the header, while the byte array reader
 * has everything at hand.
 */
#include "core/common/db/DataSnapshotFile.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QIODevice>

namespace {

const QString itemSeparator = QStringLiteral("&$$QA");
const QByteArray endLine = QByteArrayLiteral("&$$QB\r\n");

[[noreturn]] void corrupt(const QString& why)
{
    throw Exception(QStringLiteral("数据快照已损坏: %1.").arg(why));
}

int HeaderNumber(const QString& text, const QString& what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        corrupt(QStringLiteral("%1 [%2] 不是数字").arg(what, text));
    return value;
}

}

QString ByteToText(int value)
{
    // The mask makes 256 come out as "0" and -1 as "255".
    return QString::number(value & 0xff);
}

QByteArray DataSnapshotHeader(const QList<TSnapshotField>& fields, qint64 tableLength, qint64 memoLength)
{
    QString header;
    for (const TSnapshotField& f : fields) {
        QString origin = f.Origin;
        // The reader splits the header at CR LF, so a raw line break in an Origin would tear its
        // field line in two.
        origin.replace(QLatin1Char('\r'), QStringLiteral("&$$WS")).replace(QLatin1Char('\n'), QStringLiteral("&$$WD"));
        // The order is part of the format: LayoutOf picks these seven items by index.
        const QStringList items{ByteToText(f.Visible ? 1 : 0), f.Label, QString::number(f.Width), origin,
                                QString::number(f.Tag), QString::number(f.Alignment), f.DisplayFormat};
        header += items.join(itemSeparator) + QStringLiteral("\r\n");
    }
    header += QString::number(tableLength) + QStringLiteral("\r\n");
    header += QString::number(memoLength) + QStringLiteral("\r\n");
    return header.toUtf8() + endLine;
}

QByteArray DataSnapshotFile(const TDataSnapshot& snapshot)
{
    QByteArray bytes = DataSnapshotHeader(snapshot.Fields, snapshot.Table.size(), snapshot.Memo.size());
    bytes += snapshot.Table;
    bytes += snapshot.Memo;
    return bytes;
}

namespace {

// Where the header's end line begins, searching from `from` on; -1 when it is not
// there.
qsizetype HeaderEnd(const QByteArray& bytes, qsizetype from)
{
    // An end line at the very start has no CR LF before it and the search below would miss it;
    // LayoutOf then reports the missing length lines.
    if (bytes.startsWith(endLine))
        return 0;
    // The CR LF in front ties the match to the start of a line; adding 2 keeps that CR LF in the
    // header text.
    const qsizetype at = bytes.indexOf(QByteArray(QByteArrayLiteral("\r\n") + endLine), from);
    return at < 0 ? -1 : at + 2;
}

// The layout of a snapshot of `total` bytes whose header, up to the end line at
// `end`, begins `head`.
TDataSnapshotLayout LayoutOf(const QByteArray& head, qsizetype end, qint64 total)
{
    if (end < 0)
        corrupt(QStringLiteral("没有找到文件头的结束行"));
    TDataSnapshotLayout layout;
    const QByteArray text = head.left(end);
    // The header alone is tested, since the binary parts behind it need not be valid UTF-8.
    layout.HeaderInUtf8 = IsValidUtf8(text);
    QStringList lines = (layout.HeaderInUtf8 ? QString::fromUtf8(text) : GbkToUnicode(text)).split(QStringLiteral("\r\n"));
    lines.removeLast();  // the text after the last CR LF of the header is empty
    if (lines.size() < 2)
        corrupt(QStringLiteral("文件头缺少长度行"));
    // Taken from the back, so the memo length, written last, comes first; what then remains in
    // lines is one line per field, possibly none.
    const qint64 memoLength = HeaderNumber(lines.takeLast(), QStringLiteral("备注长度"));
    const qint64 tableLength = HeaderNumber(lines.takeLast(), QStringLiteral("表长度"));
    const qint64 start = end + endLine.size();
    // With the end line at 40 and its 7 bytes, the table starts at 47; a table of 100 and an empty
    // memo need a total of at least 147. Extra bytes behind the memo are accepted.
    if (tableLength < 0 || memoLength < 0 || start + tableLength + memoLength > total)
        corrupt(QStringLiteral("长度超出文件末尾"));
    layout.TableStart = start;
    layout.TableLength = tableLength;
    layout.MemoLength = memoLength;

    for (const QString& line : std::as_const(lines)) {
        const QStringList items = line.split(itemSeparator);
        if (items.size() != 7)
            corrupt(QStringLiteral("字段行 [%1] 格式不对").arg(line));
        TSnapshotField f;
        f.Visible = HeaderNumber(items.at(0), QStringLiteral("可视")) != 0;
        f.Label = items.at(1);
        f.Width = HeaderNumber(items.at(2), QStringLiteral("显示宽度"));
        f.Origin = QString(items.at(3)).replace(QStringLiteral("&$$WS"), QStringLiteral("\r")).replace(QStringLiteral("&$$WD"), QStringLiteral("\n"));
        f.Tag = HeaderNumber(items.at(4), QStringLiteral("Tag"));
        f.Alignment = HeaderNumber(items.at(5), QStringLiteral("对齐"));
        f.DisplayFormat = items.at(6);
        layout.Fields.append(f);
    }
    return layout;
}

} // namespace

TDataSnapshotLayout ReadDataSnapshotLayout(const QByteArray& bytes)
{
    return LayoutOf(bytes, HeaderEnd(bytes, 0), bytes.size());
}

TDataSnapshotLayout ReadDataSnapshotLayout(QIODevice& snapshot)
{
    // The header is read in pieces until its end line has come; the parts after it
    // stay where they are.
    constexpr qint64 Piece = 64 * 1024;
    QByteArray head;
    qsizetype end = -1;
    while (end < 0) {
        // The mark with its leading CR LF is 9 bytes long and may straddle two pieces, so the
        // search steps back 8: after 65536 bytes it resumes at 65528.
        const qsizetype searched = qMax<qsizetype>(0, head.size() - endLine.size() - 1);
        const QByteArray more = snapshot.read(Piece);
        // An empty read before the end is a device error. At the end it just stops the loop, and
        // LayoutOf reports the missing end line.
        if (more.isEmpty() && !snapshot.atEnd())
            throw Exception(SnapshotReadError(snapshot, -1));
        if (more.isEmpty())
            break;
        head += more;
        end = HeaderEnd(head, searched);
    }
    TDataSnapshotLayout layout = LayoutOf(head, end, snapshot.size());
    // The last piece usually reached into the table part, so the device has to go back. TableStart
    // counts from the first byte read, so the snapshot must begin at position 0 of the device.
    if (!snapshot.seek(layout.TableStart))
        corrupt(QStringLiteral("长度超出文件末尾"));
    return layout;
}

QString SnapshotReadError(const QIODevice& snapshot, qint64 got)
{
    // A negative count means the device has an error text; zero means the bytes ran out.
    return QStringLiteral("不能读取数据快照: %1.").arg(got < 0 ? snapshot.errorString() : QStringLiteral("数据不全"));
}

TDataSnapshot ReadDataSnapshotFile(const QByteArray& bytes)
{
    TDataSnapshotLayout layout = ReadDataSnapshotLayout(bytes);
    TDataSnapshot snapshot;
    snapshot.Fields = std::move(layout.Fields);
    // The layout has been checked against bytes.size(), so neither mid comes out shorter than its
    // stated length.
    snapshot.Table = bytes.mid(layout.TableStart, layout.TableLength);
    snapshot.Memo = bytes.mid(layout.TableStart + layout.TableLength, layout.MemoLength);
    return snapshot;
}
