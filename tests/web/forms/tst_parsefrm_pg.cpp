/*
 * Builds two tables in a scratch PostgreSQL database, has TParseFrm write a page whose check box
 * list depends on a tree, and examines the lines it wrote. The totals show that no leaf or
 * dependent item was lost, and two exact lines show that the very last leaf and the last item
 * arrive with the right content.
 */
#include "FormTestStatements.h"
#include "support/DbTestKit.h"
#include "web/forms/ParseFrm.h"
#include "platform/data/Database.h"
#include <QtTest>

// A form page on a server database, where a result comes from the connection as a
// stream: a tree longer than one batch of rows keeps every leaf and every leaf's
// dependent items, although the dependent statements run while the tree is read.
class TstParseFrmPg : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void longTreeWithDependents();
};

void TstParseFrmPg::longTreeWithDependents()
{
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    // Declared before db and frm, so it is destroyed after both of them.
    TPgScratchDatabase scratch(pg);
    const QString alias = QStringLiteral("FRMPG");
    AddPgAlias(alias, pg, scratch.Name);
    QString why;
    // Integer division forms the levels: i = 999 gives p9, c99 and d999, so each P holds ten C
    // values and each C ten leaves.
    QVERIFY2(scratch.Exec(QStringLiteral("create table AREA as select 'p' || (i / 100) as P, 'c' || (i / 10) as C, "
                                         "'d' || i as D, i as ID from generate_series(0, 999) i"), &why),
             qPrintable(why));
    // Two rows per leaf: codes 1998 and 1999 both belong to d999.
    QVERIFY2(scratch.Exec(QStringLiteral("create table SHOP as select 'd' || (i / 2) as DIST, 's' || i as NAME, i as CODE "
                                         "from generate_series(0, 1999) i"), &why),
             qPrintable(why));
    TDatabase db;
    db.SetDatabaseName(alias);
    db.SetParamValue(QStringLiteral("user name"), pg.User);
    db.SetParamValue(QStringLiteral("Password"), pg.Password);
    db.Open();

    TFormTestStatements statements;
    TFormRequest request;
    TParseFrm frm(alias, {}, request, QString(), statements);
    QStringList lines;
    // In the second statement &amp;d is XML for &d, which ties the items to the tree's D column.
    frm.WriteFormPage(lines,
                      {QStringLiteral("<窗体 标题=\"T\"><页>"
                                      "<树 名称=\"t\" 标题=\"T\"><级 树=\"select P, C, D from AREA order by ID\"/></树>"
                                      "<复选框 名称=\"k\" 标题=\"K\" 参数源=\"t\">"
                                      "<条目 值=\"select NAME, CODE from SHOP where DIST = &amp;d order by CODE\"/></复选框>"
                                      "</页></窗体>")},
                      false);
    const auto count = [&](const QString& start) {
        return std::count_if(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.startsWith(start); });
    };
    // The d in the prefix restricts the count to leaf options.
    QCOMPARE(count(QStringLiteral("<option value=\"*0|d")), 1000);
    QCOMPARE(count(QStringLiteral("R[R.length]='k&")), 2000);
    QVERIFY(lines.contains(QStringLiteral("<option value=\"*0|d999&amp;!^p9&amp;!^c99\">--d999</option>")));
    QVERIFY(lines.contains(QStringLiteral("R[R.length]='k&!^0&!^2000&!^1999|s1999';")));
}

// The page is only text, so no GUI application is needed.
QTEST_GUILESS_MAIN(TstParseFrmPg)
#include "tst_parsefrm_pg.moc"
