/*
 * Checks NamedNodes by turning compact text rows into TNamingRow values, calling it once per data
 * row and comparing the joined result with one expected string. Because the nodes are joined in
 * the order returned, their order is tested along with their texts and physical names. modes_data
 * supplies the fixtures and modes parses and runs them.
 */
#include "core/schema/tree/TreeNaming.h"
#include <QTest>

// The three naming modes of the tree over one mapping fixture.
class TstTreeNaming : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modes_data();
    void modes();
};

void TstTreeNaming::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("rows");     // name=display[!hidden];...
    QTest::addColumn<QString>("names");    // session names, sorted
    QTest::addColumn<QString>("expected"); // text:physical;...
    const QString names = QStringLiteral("ACCT,PAYROLL_A,PAYROLL_B,SAMPLE");
    const QString rows = QStringLiteral("SAMPLE=示例;PAYROLL_*=工资*;GHOST=幽灵;ACCT=帐务!");
    QTest::newRow("mode 0: physical names only") << 0 << rows << names << "ACCT:ACCT;PAYROLL_A:PAYROLL_A;PAYROLL_B:PAYROLL_B;SAMPLE:SAMPLE";
    QTest::newRow("mode 1: visible rows in mapping order") << 1 << rows << names << "示例:SAMPLE;工资A:PAYROLL_A;工资B:PAYROLL_B;幽灵:GHOST";
    // ACCT has a row, but a hidden one, so it counts as uncovered and comes last under its
    // physical name. GHOST is listed although no session name matches it.
    QTest::newRow("mode 2: rows, then the uncovered names") << 2 << rows << names << "示例:SAMPLE;工资A:PAYROLL_A;工资B:PAYROLL_B;幽灵:GHOST;ACCT:ACCT";
    QTest::newRow("mode 1 without visible rows is empty") << 1 << "ACCT=帐务!" << names << "";
    QTest::newRow("a name matched by two rows gets two nodes") << 2 << "SAMPLE=示例;S*=S库*" << "SAMPLE" << "示例:SAMPLE;S库AMPLE:SAMPLE";
}

void TstTreeNaming::modes()
{
    QFETCH(int, mode);
    QFETCH(QString, rows);
    QFETCH(QString, names);
    QFETCH(QString, expected);
    QList<TNamingRow> mapping;
    for (const QString& r : rows.split(u';', Qt::SkipEmptyParts)) {
        TNamingRow row;
        row.Visible = !r.endsWith(u'!');
        const QString body = row.Visible ? r : r.chopped(1);
        row.Name = body.section(u'=', 0, 0);
        row.DisplayName = body.section(u'=', 1);
        const QString pattern = row.Name, display = row.DisplayName;
        // The pattern and display text are captured by value because the row outlives this loop
        // pass. For PAYROLL_* the star is at index 8, so PAYROLL_A leaves "A" and 工资* becomes 工资A.
        row.Expand = [pattern, display](const QString& name) {
            QString text = display;
            return text.replace(u'*', name.mid(pattern.indexOf(u'*')));
        };
        mapping << row;
    }
    QStringList got;
    for (const TNamedNode& n : NamedNodes(mode, mapping, names.split(u',', Qt::SkipEmptyParts)))
        got << n.Text + u':' + n.PhysicalName;
    QCOMPARE(got.join(u';'), expected);
}

QTEST_GUILESS_MAIN(TstTreeNaming)
#include "tst_treenaming.moc"
