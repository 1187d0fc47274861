// The three dataset writers against golden HTML: the grid in each look, the record
// cards and the list, over a small local table.
#include "core/common/db/FieldOriginCodeList.h"
#include "platform/data/Field.h"
#include "platform/data/FieldDefs.h"
#include "platform/data/Table.h"
#include "web/html/HtmlListWriter.h"
#include "web/html/HtmlRecordCards.h"
#include "web/html/HtmlTableWriter.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A table of staff: ID, NAME, PHOTO (a picture), NOTE (memo). NAME is 10 wide, NOTE
// 20; ID is hidden. Rows hold "<b>" and a quote so escaping shows in every writer.
struct TStaff {
    // Declared before Table so that it is destroyed after it: the table object is gone before its
    // folder is removed.
    QTemporaryDir Dir;
    std::unique_ptr<TTable> Table;

    // Field definitions come first because CreateTable builds the table from them, and rows can be
    // appended only once it is open. The cursor is left on the last row posted, so a writer has to
    // go back to the first row itself to give the output the tests expect.
    explicit TStaff(int rows)
    {
        Table = std::make_unique<TTable>();
        Table->SetDatabaseName(Dir.path());
        Table->SetTableName(QStringLiteral("STAFF.DB"));
        Table->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        Table->FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
        Table->FieldDefs().Add(QStringLiteral("PHOTO"), ftGraphic);
        Table->FieldDefs().Add(QStringLiteral("NOTE"), ftMemo);
        Table->CreateTable();
        Table->Open();
        for (int i = 1; i <= rows; ++i) {
            Table->Append();
            Table->Fields(0)->SetAsInteger(i);
            // Row 1 carries the markup and the quote; later rows are plain, N2, N3 and so on,
            // which makes them easy to tell apart in the output.
            Table->Fields(1)->SetAsString(i == 1 ? QStringLiteral("<b>王\"一") : QStringLiteral("N%1").arg(i));
            Table->Fields(2)->SetValue(QByteArray("IMG"));
            // Row 2 never gets a NOTE, which gives the writers an empty value to show as &nbsp;.
            if (i != 2)
                Table->Fields(3)->SetAsString(QStringLiteral("a\r\nb&c"));
            Table->Post();
        }
        Table->Fields(0)->Visible = false;
        Table->Fields(1)->SetDisplayLabel(QStringLiteral("姓名"));
        // The widths feed the pixel sizes in the golden texts: the grid takes 6 per character plus
        // 4 (10 gives 64, 20 gives 124), the cards take 6 per character plus 6 (20 gives 126).
        Table->Fields(1)->SetDisplayWidth(10);
        Table->Fields(3)->SetDisplayWidth(20);
        // Only the grid's expected cells carry this alignment; the cards and the list write NOTE
        // without it.
        Table->Fields(3)->Alignment = taCenter;
    }
};

QString Joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Each test builds its own table in its own temporary folder, so cursor moves and changed field
// settings never reach another test. The writers append one tag or cell per list entry, and
// several tests rely on that by counting entries or picking them by position.
class TestHtmlWriters : public QObject {
    Q_OBJECT
private slots:
    // The head of the grid by style: table tag, header row and header cells; the
    // data rows' tag; the picture column never shows and adds nothing to the width.
    void gridStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("dataRow");
        // The tail of the table tag shared by styles 2, 6, 7 and 8; only the width before it
        // differs, 100% or a sum in pixels.
        const QString framed = QStringLiteral(" border=\"1\" class=\"normal\" cellpadding=\"2\" cellspacing=\"0\" "
                                              "bordercolorlight=\"#000000\" bordercolordark=\"#ffffff\">");
        const QString plainCells = QStringLiteral("<td align=\"center\">姓名</td>\n<td align=\"center\">NOTE</td>\n</tr>");
        const QString sizedCells =
            QStringLiteral("<td width=\"64\" align=\"center\">姓名</td>\n<td width=\"124\" align=\"center\">NOTE</td>\n</tr>");
        const QString blue = QStringLiteral("<tr bgcolor=\"#00468C\" class=\"white\">\n");
        const QString black = QStringLiteral("<tr class=\"black\">\n");
        const QString tinted = QStringLiteral("<tr bgcolor=\"#F5FBFF\">");
        // Differs from style 1 only in the width of 100%, so a style number that wrongly fell into
        // style 1 would be noticed.
        const QString defaultHead = QStringLiteral("<table width=\"100%\" border=\"1\" class=\"normal\">\n") + black + plainCells;
        QTest::newRow("1") << 1 << QStringLiteral("<table border=\"1\" class=\"normal\">\n") + black + plainCells << "<tr>";
        QTest::newRow("2") << 2 << QStringLiteral("<table width=\"100%\"") + framed + "\n" + blue + plainCells << tinted;
        QTest::newRow("4") << 4 << QStringLiteral("<table width=\"100%\" border=\"0\" class=\"normal\">\n") + black + plainCells
                           << "<tr>";
        QTest::newRow("6") << 6 << QStringLiteral("<table width=\"100%\"") + framed + "\n" + black + plainCells << "<tr>";
        QTest::newRow("7") << 7 << QStringLiteral("<table width=\"188\"") + framed + "\n" + black + sizedCells << "<tr>";
        // 10 × 6 + 4 = 64 and 20 × 6 + 4 = 124 add up to 188. PHOTO is still visible in this
        // table, so a picture column counted by mistake would change the sum.
        QTest::newRow("8: widths 10 and 20 give 188") << 8 << QStringLiteral("<table width=\"188\"") + framed + "\n" + blue + sizedCells
                                                     << tinted;
        QTest::newRow("3 reaches the default") << 3 << defaultHead << "<tr>";
        QTest::newRow("0") << 0 << defaultHead << "<tr>";
        QTest::newRow("12") << 12 << defaultHead << "<tr>";
        QTest::newRow("negative") << -1 << defaultHead << "<tr>";
    }
    void gridStyles()
    {
        QFETCH(int, style);
        QFETCH(QString, head);
        QFETCH(QString, dataRow);
        TStaff staff(2);
        // A line already in the list shows that the writer appends and does not clear what the
        // caller has put there.
        QStringList lines{QStringLiteral("kept")};
        WriteHtmlTable(staff.Table.get(), lines, true, style);
        // The second row's empty NOTE is a bare cell with &nbsp;: the centring seen in the first
        // row is not written for it.
        const QString rows = dataRow + QStringLiteral("\n<td>&lt;b&gt;王&quot;一</td>\n<td align=\"center\">a<br>b&amp;c</td>\n</tr>\n")
                             + dataRow + QStringLiteral("\n<td>N2</td>\n<td>&nbsp;</td>\n</tr>\n</table>");
        QCOMPARE(Joined(lines), QStringLiteral("kept\n") + head + QLatin1Char('\n') + rows);
        // The writer moves the dataset's own cursor and leaves it past the last row, so a caller
        // that goes on reading has to reposition it.
        QVERIFY(staff.Table->Eof());
    }

    // Without table tags only the header row and the data rows are written.
    void gridWithoutTableTags()
    {
        TStaff staff(1);
        QStringList lines;
        // The result tells whether rows were left out; without a cap it is false. Style 8 is used
        // because its table tag and cell widths would be the easiest to leave behind.
        QVERIFY(!WriteHtmlTable(staff.Table.get(), lines, false, 8));
        QCOMPARE(lines.first(), QStringLiteral("<tr bgcolor=\"#00468C\" class=\"white\">"));
        QCOMPARE(lines.last(), QStringLiteral("</tr>"));
        QVERIFY(!Joined(lines).contains(QStringLiteral("table")));
    }

    // A cap on the rows stops the grid after them and says that rows were left.
    void gridCapped()
    {
        TStaff staff(3);
        QStringList lines;
        QVERIFY(WriteHtmlTable(staff.Table.get(), lines, true, 1, 2));
        // Counts entries equal to "<tr>" exactly. The header row of style 1 is written with a
        // class, so only data rows are counted.
        QCOMPARE(lines.count(QStringLiteral("<tr>")), 2);
        // The closing tag is written even when the cap cuts the grid short.
        QCOMPARE(lines.last(), QStringLiteral("</table>"));
        lines.clear();
        // A cap equal to the number of rows leaves nothing out, so the result is false. The same
        // table is used again, so the writer must start from the first row and not from where the
        // capped run stopped.
        QVERIFY(!WriteHtmlTable(staff.Table.get(), lines, true, 1, 3));
        QCOMPARE(lines.count(QStringLiteral("<tr>")), 3);
    }

    // A value that meets the highlight condition is written in the field's colour; a
    // condition of length 0 or one that does not hold leaves it plain. Numbers are
    // compared as numbers, texts as texts; a condition counted in UTF-8 bytes.
    void gridHighlight_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("cell");
        // The field's colour is set below as 0x0080ff with red in the lowest byte, so HTML, which
        // puts red first, shows it as #ff8000.
        const QString red = QStringLiteral("<td><font color=\"#ff8000\">");
        const QString right = QStringLiteral("<td align=\"right\">");
        // The colour goes in a font tag inside the cell, so the number keeps its right alignment.
        QTest::newRow("number in range") << 0 << FieldOriginCodeList(QStringLiteral("Range 1-5"), {})
                                         << right.chopped(1) + "><font color=\"#ff8000\">3</font></td>";
        // As texts "3" sorts after "10" and the condition would hold; as numbers 3 > 10 fails and
        // the cell stays plain.
        QTest::newRow("number compared as number") << 0 << FieldOriginCodeList(QStringLiteral(">10"), {}) << right + "3</td>";
        // 3 lies within 1-5, so it is the length 0 that keeps the cell plain, not the condition.
        QTest::newRow("length 0 never colours") << 0 << QStringLiteral("0|Range 1-5") << right + "3</td>";
        QTest::newRow("no number before the bar") << 0 << QStringLiteral("x|Range 1-5") << right + "3</td>";
        // The condition has 3 characters but 5 bytes in UTF-8 (1 + 1 + 3); a length taken in
        // characters would not match the stored form.
        QTest::newRow("text with chinese condition") << 1 << FieldOriginCodeList(QStringLiteral("=N王"), {})
                                                     << red + "N王</font></td>";
        QTest::newRow("text condition failing") << 1 << FieldOriginCodeList(QStringLiteral("=N2"), {}) << "<td>N王</td>";
    }
    void gridHighlight()
    {
        QFETCH(int, field);
        QFETCH(QString, origin);
        QFETCH(QString, cell);
        QTemporaryDir dir;
        TTable table;
        table.SetDatabaseName(dir.path());
        table.SetTableName(QStringLiteral("H.DB"));
        table.FieldDefs().Add(QStringLiteral("N"), ftInteger);
        table.FieldDefs().Add(QStringLiteral("T"), ftString, 10);
        table.CreateTable();
        table.Open();
        table.Append();
        table.Fields(0)->SetAsInteger(3);
        table.Fields(1)->SetAsString(QStringLiteral("N王"));
        table.Post();
        // Field is 0 or 1, so this hides the other one and the data row has a single cell.
        table.Fields(1 - field)->Visible = false;
        table.Fields(field)->Origin = origin;
        // The colour is set for every case, so a plain cell can only come from the condition.
        table.Fields(field)->Tag = 0x0080ff;
        QStringList lines;
        WriteHtmlTable(&table, lines, false, 1);
        // Without table tags the list ends with the data row's cell and its closing tag, which
        // puts the cell second from the end.
        QCOMPARE(lines.at(lines.size() - 2), cell);
    }

    // Record cards: label width from the longest label in GBK bytes, value width from
    // the widest field; style 11 puts four cards in a row, so seven records give rows
    // of four and three.
    void recordCards()
    {
        TStaff staff(7);
        staff.Table->Fields(2)->Visible = false;
        QStringList lines;
        WriteHtmlRecordCards(staff.Table.get(), lines, 11);
        const QString all = Joined(lines);
        QCOMPARE(lines.first(), QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"5\" cellpadding=\"5\">"));
        QCOMPARE(lines.last(), QStringLiteral("</table>"));
        // Seven cells for seven records: the short last row is not filled up with empty cells of
        // this width.
        QCOMPARE(all.count(QStringLiteral("<td width=\"25%\">")), 7);
        // The separator takes in the first cell tag of each row of cards. Piece 0 is the table
        // tag, and the two rows that follow show one cell fewer than they hold: 3 for four cards,
        // 2 for three.
        const QStringList rows = all.split(QStringLiteral("\n<tr>\n<td width=\"25%\">"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).count(QStringLiteral("<td width=\"25%\">")), 3);
        QCOMPARE(rows.at(2).count(QStringLiteral("<td width=\"25%\">")), 2);
        // "NOTE" and "姓名" are 4 bytes each: 4 × 6 + 12; NOTE is 20 wide: 20 × 6 + 6.
        const QString firstCard = QStringLiteral(
            "<td width=\"25%\">\n<table border=\"1\" class=\"normal\" cellpadding=\"2\" cellspacing=\"0\" bordercolorlight=\"#000000\" "
            "bordercolordark=\"#ffffff\">\n"
            "<tr bgcolor=\"#F4F4FF\">\n<td width=\"36\">姓名:</td>\n<td width=\"126\">&lt;b&gt;王&quot;一</td>\n</tr>\n"
            "<tr bgcolor=\"#F4F4FF\">\n<td width=\"36\">NOTE:</td>\n<td width=\"126\">a<br>b&amp;c</td>\n</tr>\n"
            "</table>\n</td>\n"
            "<td width=\"25%\">\n<table border=\"1\" class=\"normal\" cellpadding=\"2\" cellspacing=\"0\" bordercolorlight=\"#000000\" "
            "bordercolordark=\"#ffffff\">\n"
            "<tr bgcolor=\"#F4F4FF\">\n<td width=\"36\">姓名:</td>\n<td width=\"126\">N2</td>\n</tr>\n"
            "<tr bgcolor=\"#F4F4FF\">\n<td width=\"36\">NOTE:</td>\n<td>&nbsp;</td>\n</tr>\n");
        // The text runs from the first card into the second, whose empty NOTE cell has neither a
        // width nor a value.
        QVERIFY2(all.contains(firstCard), qPrintable(all.left(900)));
        QVERIFY(staff.Table->Eof());
    }

    // The cell width is 100 divided by the cards in a row, rounded down: 100 / 3 gives 33, 100 / 6
    // gives 16 and 100 / 7 gives 14.
    void recordCardsPerRow_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("cell");
        QTest::newRow("5: one") << 5 << "100%";
        QTest::newRow("9: two") << 9 << "50%";
        QTest::newRow("10: three") << 10 << "33%";
        QTest::newRow("13: six") << 13 << "16%";
        QTest::newRow("14: seven") << 14 << "14%";
    }
    void recordCardsPerRow()
    {
        QFETCH(int, style);
        QFETCH(QString, cell);
        TStaff staff(7);
        QStringList lines;
        WriteHtmlRecordCards(staff.Table.get(), lines, style);
        // Style 5 stands apart with one card; from 9 on the count is the style less 7, so 9 gives
        // 2 and 14 gives 7.
        const int perRow = style == 5 ? 1 : style - 7;
        // Rows are rounded up: with two cards a row, (7 + 2 - 1) / 2 = 4. The rows inside a card
        // carry a colour, so they do not match the bare "<tr>".
        QCOMPARE(lines.count(QStringLiteral("<tr>")), (7 + perRow - 1) / perRow);
        QCOMPARE(lines.count(QStringLiteral("<td width=\"%1\">").arg(cell)), 7);
    }

    // The list: every field but the last (the hidden one too) on the bulleted line,
    // the last below it; a one-field dataset writes an empty bulleted cell.
    void list()
    {
        TStaff staff(2);
        staff.Table->Fields(2)->Visible = false;
        QStringList lines;
        WriteHtmlList(staff.Table.get(), lines);
        // The list ignores Visible: the hidden ID and PHOTO both appear, PHOTO as its raw bytes
        // IMG. Each record takes two table rows, the tinted one with values parted by spaces and a
        // plain one for NOTE.
        QCOMPARE(Joined(lines),
                 QStringLiteral("<table width=\"100%\" border=\"0\" class=\"normal\" cellspacing=\"8\" cellpadding=\"3\">\n"
                                "<tr bgcolor=\"#F4F4FF\">\n<td><li> 1 &lt;b&gt;王&quot;一 IMG</td>\n</tr>\n"
                                "<tr>\n<td>a<br>b&amp;c</td>\n</tr>\n"
                                "<tr bgcolor=\"#F4F4FF\">\n<td><li> 2 N2 IMG</td>\n</tr>\n"
                                "<tr>\n<td>&nbsp;</td>\n</tr>\n</table>"));
    }

    void listOfOneField()
    {
        QTemporaryDir dir;
        TTable table;
        table.SetDatabaseName(dir.path());
        table.SetTableName(QStringLiteral("ONE.DB"));
        table.FieldDefs().Add(QStringLiteral("T"), ftString, 10);
        table.CreateTable();
        table.Open();
        table.Append();
        table.Fields(0)->SetAsString(QStringLiteral("甲"));
        table.Post();
        QStringList lines;
        WriteHtmlList(&table, lines);
        // Entry 0 is the table tag, so the six entries after it are the whole of the one record.
        // Its only field is also its last, which leaves nothing for the bulleted line.
        QCOMPARE(lines.mid(1, 6), (QStringList{"<tr bgcolor=\"#F4F4FF\">", "<td><li> </td>", "</tr>", "<tr>", "<td>甲</td>", "</tr>"}));
    }
};

QTEST_GUILESS_MAIN(TestHtmlWriters)
#include "tst_htmlwriters.moc"
