/*
 * Feeds small folder trees, written as short texts, through parsing, loading and merging, and
 * compares what the model then holds. Text turns a compact tree into stored GBK bytes,
 * ReadFolderTreeText turns those into lines, and TFolderTreeEdit puts the lines into a
 * TRepositoryTreeModel, which Dump prints in the compact form again. Qt Test runs a slot once per
 * row of the partner slot ending in _data, where there is one. The class has no fields and the
 * models are local to the slots, so no tree passes from one slot to the next.
 */
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/ItemNames.h"
#include "core/repository/store/RepositoryClipboard.h"
#include "core/repository/store/RepositoryTreeModel.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QTest>

// The folder tree without a database: its stored text, the model every window of a
// database shows and how a stored tree read again is merged into it, identities,
// names and the clipboard text.
class TstFolderTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textRoundTripsByteForByte();
    void malformedTextIsRefusedWhole_data();
    void malformedTextIsRefusedWhole();
    void mergeFollowsTheStoredTree_data();
    void mergeFollowsTheStoredTree();
    void mergeReportsAVanishedStandingFolder_data();
    void mergeReportsAVanishedStandingFolder();
    void identitiesNeverRepeat();
    void freeIdentitySkipsThoseOfTheTree();
    void namesCompareByLatinLettersOnly_data();
    void namesCompareByLatinLettersOnly();
    void clipboardTextRoundTrips();
};

namespace {

// Compact tree texts: "level/name|time*rights" lines joined by ";", all on one day.
constexpr int Day = 738000;

// Puts the day in front of the time, right after the first bar: "1/C|1*" becomes "1/C|738000/1*"
// ended by CR LF. A later bar belongs to the rights and stays where it is, as in "2/K|12*g|r", so
// a compact line needs its own bar before the star.
QByteArray Text(const QString& compact)
{
    QString out;
    for (const QString& line : compact.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        out += line.left(bar + 1) + QString::number(Day) + QLatin1Char('/') + line.mid(bar + 1) + QStringLiteral("\r\n");
    }
    return UnicodeToGbk(out);
}

// The reverse of Text, made from the model's lines in tree order. The day is left out, so
// comparing dumps covers level, name, time and rights but not the date.
QString Dump(const TRepositoryTreeModel& model)
{
    QStringList out;
    for (const TFolderLine& line : model.Lines())
        out << QStringLiteral("%1/%2|%3*%4").arg(line.Level).arg(line.Name).arg(line.Id.Time).arg(line.Rights);
    return out.join(QLatin1Char(';'));
}

// Goes through the same parser as a stored tree, so a starting tree has to be well formed too;
// otherwise the exception leaves the calling slot.
void Load(TRepositoryTreeModel& model, const QString& compact)
{
    TFolderTreeEdit(model).Load(ReadFolderTreeText(Text(compact)));
}

} // namespace

void TstFolderTree::textRoundTripsByteForByte()
{
    // Rights hold "," and "|"; a folder without rights ends its line at "*".
    const QByteArray stored = QByteArrayLiteral(
        "1/\xD0\xE9\xC4\xE2\xB4\xC5\xC5\xCC(C)|738000/100*\r\n"
        "2/\xB1\xA8\xB1\xED|738000/200*\xCF\xFA\xCA\xDB\xB2\xBF,\xB2\xC6\xCE\xF1\xB2\xBF|\xBE\xAD\xC0\xED\r\n"
        "3/a-b|738000/300*G1,G2|R\r\n"
        "1/\xD0\xE9\xC4\xE2\xB4\xC5\xC5\xCC(D)|738000/101*\r\n");
    const QList<TFolderLine> lines = ReadFolderTreeText(stored);
    // A failed QCOMPARE returns from the slot, so the indexes up to 3 used below are reached only
    // with four lines present.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1].Name, QStringLiteral("报表"));
    QCOMPARE(lines[1].Rights, QStringLiteral("销售部,财务部|经理"));
    QCOMPARE(lines[2].Name, QStringLiteral("a-b"));
    QCOMPARE(lines[2].Rights, QStringLiteral("G1,G2|R"));
    QCOMPARE(lines[3].Level, 1);
    QCOMPARE(WriteFolderTreeText(lines), stored);

    // The model writes the same text back: the tree order is the stored order.
    TRepositoryTreeModel model;
    // The edit object is a temporary that ends with the statement; the loaded lines stay in the
    // model.
    TFolderTreeEdit(model).Load(lines);
    QCOMPARE(WriteFolderTreeText(model.Lines()), stored);
    QCOMPARE(model.PathOf(lines[2].Id), QStringLiteral("虚拟磁盘(C)\\报表\\a-b"));

    // Lines ended by LF or CR alone, and blank lines, read the same.
    QCOMPARE(ReadFolderTreeText(QByteArray(stored).replace("\r\n", "\n")), lines);
    // Each CR LF becomes two CRs, that is a line ended by CR followed by a blank one, so one input
    // covers both cases. The copy is needed because replace changes the array it is called on.
    QCOMPARE(ReadFolderTreeText(QByteArray(stored).replace("\r\n", "\r\r")), lines);
}

void TstFolderTree::malformedTextIsRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("line");
    // A valid disk line in front, so that the refusal can come only from the second line. The rows
    // about the first line of a tree leave it out.
    const QByteArray good = "1/C|738000/1*\r\n";
    QTest::newRow("no star") << good + "2/A|738000/2\r\n" << "2/A|738000/2";
    QTest::newRow("no bar") << good + "2/A*\r\n" << "2/A*";
    QTest::newRow("level no number") << good + "x/A|738000/2*\r\n" << "x/A|738000/2*";
    QTest::newRow("signed level") << good + "+2/A|738000/2*\r\n" << "+2/A|738000/2*";
    // After level 1 the next line may be at level 1 or 2; level 3 would have no parent at level 2.
    QTest::newRow("level jumps two") << good + "3/A|738000/2*\r\n" << "3/A|738000/2*";
    QTest::newRow("level zero") << QByteArray("0/A|738000/2*\r\n") << "0/A|738000/2*";
    QTest::newRow("first line a folder") << QByteArray("2/A|738000/2*\r\n") << "2/A|738000/2*";
    QTest::newRow("one identity part") << good + "2/A|738000*\r\n" << "2/A|738000*";
    // A day has 86,400,000 milliseconds, so the times run from 0 to 86399999 and this is the first
    // value outside.
    QTest::newRow("time past the day") << good + "2/A|738000/86400000*\r\n" << "2/A|738000/86400000*";
    QTest::newRow("empty name") << good + "2/|738000/2*\r\n" << "2/|738000/2*";
    // Names every entry that writes one refuses.
    QTest::newRow("NUL in a name") << good + QByteArray("2/A\0B|738000/2*\r\n", 17) << QStringLiteral("2/A") + QChar(0) + QStringLiteral("B|738000/2*");
    QTest::newRow("slash in a name") << good + "2/A/B|738000/2*\r\n" << "2/A/B|738000/2*";
    QTest::newRow("backslash in a name") << good + "2/A\\B|738000/2*\r\n" << "2/A\\B|738000/2*";
    QTest::newRow("dot dot") << good + "2/..|738000/2*\r\n" << "2/..|738000/2*";
    QTest::newRow("colon in a name") << good + "2/A:B|738000/2*\r\n" << "2/A:B|738000/2*";
    // The literal is split before the B because B is a hex digit and would otherwise be taken into
    // the escape. The expected text goes through the same decoder, so it matches whatever that
    // puts in place of the bad bytes.
    QTest::newRow("bytes that are no GBK") << good + "2/A\xff\xff" "B|738000/2*\r\n"
                                            << GbkToUnicode("2/A\xff\xff" "B|738000/2*");
}

void TstFolderTree::malformedTextIsRefusedWhole()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, line);
    try {
        ReadFolderTreeText(text);
        QFAIL("a malformed tree was read");
    } catch (const Exception& e) {
        // The message has to quote the bad line in brackets. That tells a refusal for the intended
        // reason from one about the valid line before it.
        QVERIFY2(e.Message().contains(QStringLiteral("[%1]").arg(line)), qPrintable(e.Message()));
    }
}

// Each row gives the tree in the model, the tree then found in the database, and the tree the
// model should hold after the merge. Folders are matched by identity, the number behind the bar,
// and not by name.
void TstFolderTree::mergeFollowsTheStoredTree_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("after");
    const QString tree = QStringLiteral("1/C|1*;2/A|10*;3/B|11*;2/K|12*g|r;1/D|2*");
    QTest::newRow("unchanged") << tree << tree << tree;
    // Folder 10 keeps its identity under a new name, 11 is gone, 13 is new and 12 has other
    // rights. The stored text puts 甲 first, but the model sorts siblings by name, so it ends up
    // behind E and K.
    QTest::newRow("new, renamed and removed folders, rights")
        << tree << QStringLiteral("1/C|1*;2/甲|10*;2/E|13*;2/K|12*g,h|r;1/D|2*")
        << QStringLiteral("1/C|1*;2/E|13*;2/K|12*g,h|r;2/甲|10*;1/D|2*");
    QTest::newRow("a change of letter case alone stays out")
        << tree << QStringLiteral("1/C|1*;2/a|10*;3/B|11*;2/K|12*g|r;1/D|2*") << tree;
    // Folder 12 moves in front of A because "0" sorts first; B has to stay below A while the rows
    // shift.
    QTest::newRow("a rename that reorders")
        << tree << QStringLiteral("1/C|1*;2/A|10*;3/B|11*;2/0|12*g|r;1/D|2*")
        << QStringLiteral("1/C|1*;2/0|12*g|r;2/A|10*;3/B|11*;1/D|2*");
    // The level falls from 4 straight to 1, so the merge has to close three open folders before it
    // takes the next disk.
    QTest::newRow("a disk after a deep folder")
        << QStringLiteral("1/C|1*;1/D|2*") << QStringLiteral("1/C|1*;2/A|10*;3/B|11*;4/X|14*;1/D|2*;2/F|15*")
        << QStringLiteral("1/C|1*;2/A|10*;3/B|11*;4/X|14*;1/D|2*;2/F|15*");
    QTest::newRow("a folder met under another parent")
        << tree << QStringLiteral("1/C|1*;2/A|10*;2/K|12*g|r;1/D|2*;2/B|11*")
        << QStringLiteral("1/C|1*;2/A|10*;2/K|12*g|r;1/D|2*;2/B|11*");
    // Identity 10 occurs twice. The folder already there can answer for one of the lines, and the
    // second must still get a folder of its own instead of being folded into the first.
    QTest::newRow("two folders of one identity stay two")
        << tree << QStringLiteral("1/C|1*;2/A|10*;2/A2|10*;1/D|2*")
        << QStringLiteral("1/C|1*;2/A|10*;2/A2|10*;1/D|2*");
    // Letter case is ignored first, giving a before both b's. Between equals B comes before b,
    // although b has the smaller time and stands first in the stored text.
    QTest::newRow("siblings sorted") << QStringLiteral("1/C|1*") << QStringLiteral("1/C|1*;2/b|3*;2/B|4*;2/a|5*")
                                     << QStringLiteral("1/C|1*;2/a|5*;2/B|4*;2/b|3*");
}

void TstFolderTree::mergeFollowsTheStoredTree()
{
    QFETCH(QString, before);
    QFETCH(QString, stored);
    QFETCH(QString, after);
    TRepositoryTreeModel model;
    // Attached before the load, so the tester also follows the signals of the load and of each
    // insert, move and removal in the merge, and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Load(model, before);
    // No standing folder is passed, so Merge has to return false even in the rows that remove
    // folders.
    QVERIFY(!TFolderTreeEdit(model).Merge(ReadFolderTreeText(Text(stored)), TRepositoryId()));
    QCOMPARE(Dump(model), after);
    // Every identity answers with its folder, also after folders moved.
    for (const TFolderLine& line : model.Lines())
        QVERIFY(model.Contains(line.Id));
    // Disk C has time 1 in every row, so it is there to look up after each merge. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(model.IdOf(model.IndexOf(TRepositoryId{Day, 1})), (TRepositoryId{Day, 1}));
}

void TstFolderTree::mergeReportsAVanishedStandingFolder_data()
{
    QTest::addColumn<int>("standing");
    QTest::addColumn<bool>("vanished");
    QTest::newRow("the removed folder") << 10 << true;
    QTest::newRow("below the removed folder") << 11 << true;
    QTest::newRow("a renamed folder") << 12 << false;
    QTest::newRow("a disk") << 1 << false;
}

void TstFolderTree::mergeReportsAVanishedStandingFolder()
{
    QFETCH(int, standing);
    QFETCH(bool, vanished);
    TRepositoryTreeModel model;
    Load(model, QStringLiteral("1/C|1*;2/A|10*;3/B|11*;2/K|12*"));
    // The merge removes A with B below it and renames K to L. Its result says whether the folder
    // passed as standing is gone: true for 10 and 11, false for 12, which keeps its identity, and
    // for 1.
    const bool gone = TFolderTreeEdit(model).Merge(ReadFolderTreeText(Text(QStringLiteral("1/C|1*;2/L|12*"))), {Day, standing});
    QCOMPARE(gone, vanished);
    QCOMPARE(Dump(model), QStringLiteral("1/C|1*;2/L|12*"));
}

void TstFolderTree::identitiesNeverRepeat()
{
    QSet<TRepositoryId> seen;
    TRepositoryId last;
    for (int i = 0; i < 20000; ++i) {
        const TRepositoryId id = NextRepositoryId();
        QVERIFY(id.IsValid());
        // The loop can ask many times within one millisecond, so each identity has to pass the one
        // before it even when the clock has not moved. In the first round this also requires a
        // default identity to sort below a real one.
        QVERIFY(last < id);
        seen.insert(id);
        last = id;
    }
    // Rising order already implies distinct values; the set also shows that hashing and equality
    // agree with that.
    QCOMPARE(seen.size(), 20000);
    // One day's last millisecond is followed by the next day's first.
    QCOMPARE((TRepositoryId{Day, 86399999}.Moment().addMSecs(1)), (TRepositoryId{Day + 1, 0}.Moment()));
    // 3723004 is 3600000 + 120000 + 3000 + 4, which is 1 hour, 2 minutes, 3 seconds and 4
    // milliseconds; the stamp drops the milliseconds.
    QCOMPARE((TRepositoryId{Day, 3723004}.StampText()), QStringLiteral("2021-07-29 01:02:03"));
}

void TstFolderTree::freeIdentitySkipsThoseOfTheTree()
{
    // Folders another machine made with its clock ahead of this one: the 2,000
    // identities after the next one are taken.
    const QDateTime next = NextRepositoryId().Moment();
    // The disk is dated a day earlier, which keeps its identity out of the run of taken ones.
    QList<TFolderLine> lines{{1, QStringLiteral("C"), TRepositoryId::FromMoment(next.addDays(-1)), QString()}};
    for (int i = 1; i <= 2000; ++i)
        lines.append({2, QStringLiteral("F%1").arg(i), TRepositoryId::FromMoment(next.addMSecs(i)), QString()});
    TRepositoryTreeModel model;
    TFolderTreeEdit edit(model);
    edit.Load(lines);
    // The plain next identity would fall among the 2,000 taken, so FreeId has to go on past the
    // last folder, two seconds ahead.
    const TRepositoryId id = edit.FreeId();
    QVERIFY(!model.Contains(id));
    QVERIFY(lines.last().Id < id);
}

void TstFolderTree::namesCompareByLatinLettersOnly_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("latin case") << "Report.QRY" << "REPORT.qry" << true;
    QTest::newRow("chinese") << "报表.QRY" << "报表.qry" << true;
    QTest::newRow("accented letters keep case") << "é.txt" << "É.txt" << false;
    QTest::newRow("full-width letters keep case") << "ａ" << "Ａ" << false;
    QTest::newRow("different") << "a.txt" << "a.txt " << false;
}

void TstFolderTree::namesCompareByLatinLettersOnly()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(SameItemName(a, b), same);
    // The number goes in front of the first dot, not the last, and at the end when there is no
    // dot. These two checks do not depend on the row.
    QCOMPARE(NumberedName(QStringLiteral("a.b.QRY"), 1), QStringLiteral("a1.b.QRY"));
    QCOMPARE(NumberedName(QStringLiteral("新建"), 3), QStringLiteral("新建3"));
}

void TstFolderTree::clipboardTextRoundTrips()
{
    const QStringList paths{QStringLiteral("DB\\虚拟磁盘(C)\\报表"), QStringLiteral("DB\\虚拟磁盘(C)\\a.QRY")};
    // The first line is the cut flag, 1 or 0, joined to the mark; then comes one path per line,
    // the last one ended by CR LF as well.
    const QString text = RepositoryClipboardText(true, paths);
    QCOMPARE(text, QStringLiteral("1QM__ORDER\r\nDB\\虚拟磁盘(C)\\报表\r\nDB\\虚拟磁盘(C)\\a.QRY\r\n"));
    QVERIFY(IsRepositoryClipboardText(text));
    const TRepositoryClipboard read = ReadRepositoryClipboardText(text);
    QVERIFY(read.Cut);
    QCOMPARE(read.Paths, paths);
    // Recognised anywhere, parsed by lines: the first line is dropped whatever it is.
    QVERIFY(IsRepositoryClipboardText(QStringLiteral("x0QM__ORDER")));
    // The mark counts only behind a 0 or a 1.
    QVERIFY(!IsRepositoryClipboardText(QStringLiteral("2QM__ORDER\r\nDB")));
    QCOMPARE(ReadRepositoryClipboardText(QStringLiteral("0QM__ORDER")).Paths, QStringList());
    // The flag is read from the middle of the first line, LF alone ends a line, and the blank line
    // at the end yields no path.
    const TRepositoryClipboard other = ReadRepositoryClipboardText(QStringLiteral("text 0QM__ORDER\nDB\\C\\x\n\n"));
    QVERIFY(!other.Cut);
    QCOMPARE(other.Paths, QStringList{QStringLiteral("DB\\C\\x")});
}

// A QCoreApplication is enough, since nothing here opens a window. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstFolderTree)
#include "tst_foldertree.moc"
