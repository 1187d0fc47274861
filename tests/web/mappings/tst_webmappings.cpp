// The mappings of QM__FIELD on what web pages open: which row maps a field, code
// lists with the web's text rule, highlight-only rows, the mapped order and what
// happens without source tables, on a SQLite database.
#include "support/DbTestKit.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "platform/base/Exception.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "web/application/WebSettings.h"
#include "web/mappings/WebFieldMappings.h"
#include "web/runners/WebStatementRunner.h"

#include <QtTest>
#include <memory>

namespace {

void AddFieldRow(const QVariantList& values)
{
    TTable t;
    t.SetDatabaseName(QStringLiteral("DB"));
    t.SetTableName(SFieldTable);
    t.Open();
    t.Append();
    for (int i = 0; i < values.size(); ++i) {
        if (!values.at(i).isNull())
            t.Fields(i)->SetValue(values.at(i));
    }
    t.Post();
}

// A QM__FIELD row: key, column, label, width, condition, colour, code list, visible, order.
void Map(const QString& key, const QString& column, const QString& label, const QString& condition = QString(),
         const QString& codes = QString(), int order = 0, int width = 8)
{
    const QVariant null;
    AddFieldRow({key, column, label, null, width, null, null, null, null, null, null,
                 condition.isEmpty() ? null : QVariant(condition), 255, codes.isEmpty() ? null : QVariant(codes), 1, order});
}

} // namespace

class TestWebMappings : public QObject {
    Q_OBJECT
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TQuery> Query;

    TQuery* Open(const QString& sql)
    {
        Query = std::make_unique<TQuery>();
        Query->SetDatabaseName(QStringLiteral("DB"));
        Query->RequestLive = true;
        RunWebQueryWithParam(Query.get(), sql, true, false, QString(), false);
        return Query.get();
    }

    QStringList FieldOrder() const
    {
        QStringList names;
        for (TField* f : Query->FieldList())
            names << f->FieldName();
        return names;
    }

private slots:
    // EMP (NAME, SEX, CITY, NOTE) with one row, SEXES codes, and the mapping table.
    void init()
    {
        Folder = std::make_unique<TDbTestFolder>();
        Folder->SetOption(QStringLiteral("DB"), QStringLiteral("ApplyIndex"), QStringLiteral("1"));
        RefreshWebSettings();
        AddSqliteAlias(QStringLiteral("DB"), Folder->Path(QStringLiteral("db.sqlite")));
        auto* db = new TDatabase(qApp);
        db->SetDatabaseName(QStringLiteral("DB"));
        db->Open();
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("create table EMP (NAME varchar(20), SEX varchar(2), CITY varchar(20), NOTE varchar(20))"));
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("insert into EMP values ('张三', '2', 'bj', 'x')"));
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("create table SEXES (CODE varchar(2), TEXT varchar(4))"));
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("insert into SEXES values ('1', '男'), ('2', '女')"));
        TTable fields;
        fields.SetDatabaseName(QStringLiteral("DB"));
        fields.SetTableName(SFieldTable);
        CreateTableFromSpec(&fields, SFieldSpec, false);
    }
    void cleanup()
    {
        Query.reset();
        CloseAllDatabases();
        Folder.reset();
    }

    // Which row maps a field: a "*" row sorts first and wins over the table's own; a
    // column named in another letter case is not mapped; a row of another table is
    // not applied.
    void whichRowMaps()
    {
        Map(QStringLiteral("EMP"), QStringLiteral("NAME"), QStringLiteral("表内姓名"));
        Map(QStringLiteral("*"), QStringLiteral("NAME"), QStringLiteral("姓名"));
        Map(QStringLiteral("EMP"), QStringLiteral("city"), QStringLiteral("城市"));
        Map(QStringLiteral("DEPT"), QStringLiteral("NOTE"), QStringLiteral("备注"));
        TQuery* q = Open(QStringLiteral("select * from EMP"));
        QCOMPARE(q->FieldByName(QStringLiteral("NAME"))->DisplayLabel(), QStringLiteral("姓名"));
        QCOMPARE(q->FieldByName(QStringLiteral("CITY"))->DisplayLabel(), QStringLiteral("CITY"));
        QCOMPARE(q->FieldByName(QStringLiteral("NOTE"))->DisplayLabel(), QStringLiteral("NOTE"));
    }

    // A code list shows the code's text; typing a text stores its code, anything else
    // is stored as typed. A one-column code list leaves the list empty: the stored
    // value shows and a typed text is stored.
    void codeLists_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const QString twoColumns = QStringLiteral("select CODE, TEXT from SEXES order by CODE");
        QTest::newRow("display text to code") << twoColumns << "女" << "男" << "1";
        QTest::newRow("a code typed") << twoColumns << "女" << "1" << "1";
        QTest::newRow("unknown text kept") << twoColumns << "女" << "未知" << "未知";
        QTest::newRow("one column") << "select CODE from SEXES" << "2" << "男" << "男";
    }
    void codeLists()
    {
        QFETCH(QString, codes);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Map(QStringLiteral("EMP"), QStringLiteral("SEX"), QStringLiteral("性别"), QString(), codes);
        TQuery* q = Open(QStringLiteral("select NAME, SEX from EMP"));
        TField* sex = q->FieldByName(QStringLiteral("SEX"));
        QCOMPARE(sex->DisplayText(), shown);
        QVERIFY(sex->OnSetText);
        q->Edit();
        sex->SetText(typed);
        QCOMPARE(sex->AsString(), stored);
        q->Cancel();
        // The page's own handlers follow the same rule on any field with that Origin.
        QString text;
        MappedFieldGetText(sex, text, true);
        QCOMPARE(text, shown);
    }

    // Only a highlight condition: its length in bytes (a Chinese character is three in
    // the stored form), "|" and the condition; no text handlers.
    void highlightOnly()
    {
        Map(QStringLiteral("EMP"), QStringLiteral("CITY"), QStringLiteral("城市"), QStringLiteral("=北京市海淀"));
        TQuery* q = Open(QStringLiteral("select * from EMP"));
        TField* city = q->FieldByName(QStringLiteral("CITY"));
        QCOMPARE(city->Origin, QStringLiteral("16|=北京市海淀"));
        QCOMPARE(city->Tag, 255);
        QVERIFY(!city->OnGetText);
        QVERIFY(q->FieldByName(QStringLiteral("NOTE"))->Origin.isEmpty());
    }

    // The mapped order moves fields only for "select *" of one table.
    void order_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("select * of one table") << "select * from EMP" << QStringList{"SEX", "CITY", "NAME", "NOTE"};
        QTest::newRow("a select list") << "select NAME, SEX, CITY from EMP" << QStringList{"NAME", "SEX", "CITY"};
        QTest::newRow("two tables") << "select * from EMP, SEXES" << QStringList{"NAME", "SEX", "CITY", "NOTE", "CODE", "TEXT"};
    }
    void order()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, fields);
        Map(QStringLiteral("EMP"), QStringLiteral("NAME"), QStringLiteral("姓名"), QString(), QString(), 3);
        Map(QStringLiteral("EMP"), QStringLiteral("SEX"), QStringLiteral("性别"), QString(), QString(), 1);
        Map(QStringLiteral("EMP"), QStringLiteral("CITY"), QStringLiteral("城市"), QString(), QString(), 2);
        Open(sql);
        QCOMPARE(FieldOrder(), fields);
    }

    // Style 0 maps nothing; a statement without a source table reads no mapping (so a
    // database without QM__FIELD answers it), while one with tables there raises.
    void switchedOffAndNoSources()
    {
        Map(QStringLiteral("EMP"), QStringLiteral("NAME"), QStringLiteral("姓名"));
        Folder->SetOption(QStringLiteral("DB"), QStringLiteral("Style"), QStringLiteral("0"));
        RefreshWebSettings();
        QCOMPARE(Open(QStringLiteral("select * from EMP"))->Fields(0)->DisplayLabel(), QStringLiteral("NAME"));
        Folder->SetOption(QStringLiteral("DB"), QStringLiteral("Style"), QStringLiteral("1"));
        RefreshWebSettings();
        QCOMPARE(Open(QStringLiteral("select * from EMP"))->Fields(0)->DisplayLabel(), QStringLiteral("姓名"));
        Query.reset();
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("drop table QM__FIELD"));
        QCOMPARE(Open(QStringLiteral("select 1 as X"))->Fields(0)->AsInteger(), 1);
        QVERIFY_THROWS_EXCEPTION(Exception, Open(QStringLiteral("select * from EMP")));
    }

    // A failing code-list statement raises before any field changes.
    void failingCodeList()
    {
        Map(QStringLiteral("EMP"), QStringLiteral("NAME"), QStringLiteral("姓名"));
        Map(QStringLiteral("EMP"), QStringLiteral("SEX"), QStringLiteral("性别"), QString(), QStringLiteral("select X from NOSUCH"));
        try {
            Open(QStringLiteral("select * from EMP"));
            QFAIL("a failing code list was not reported");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("SEX")), qPrintable(e.Message()));
        }
        QCOMPARE(Query->FieldByName(QStringLiteral("NAME"))->DisplayLabel(), QStringLiteral("NAME"));
    }
};

QTEST_GUILESS_MAIN(TestWebMappings)
#include "tst_webmappings.moc"
