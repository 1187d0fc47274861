#include "platform/data/AliasRegistry.h"
#include "platform/data/BatchMove.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QTemporaryDir>
#include <QTest>

// A string field's declared size kept on every engine: a value one character too
// long is refused when it is set and when it is posted, naming the field and its
// size, and nothing is written; a batch move names the row and the field. Sizes
// count characters, so ten Chinese characters fit a field of size 10 everywhere.
class TstFieldSizes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tooLongValueRefusedWhenSetOrPosted_data();
    void tooLongValueRefusedWhenSetOrPosted();
    void batchMoveNamesRowAndField_data();
    void batchMoveNamesRowAndField();

private:
    // A new table NAME (ID key, NAME string of size 10) on the alias.
    void MakeTable(const QString& alias, const QString& name);
    // The NAME values of the table, in ID order.
    QStringList Names(const QString& alias, const QString& name);
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    QList<TDatabase*> Databases;
};

namespace {
const QString Ten = QStringLiteral("一二三四五六七八九十");
const QString Eleven = Ten + QStringLiteral("甲");
// The field is named as its engine names it (PostgreSQL folds it to lower case).
QString Refusal(const QString& field)
{
    return QStringLiteral("字段 [%1] 最多能存 10 个字符, 这个值有 11 个字符.").arg(field);
}
}  // namespace

void TstFieldSizes::initTestCase()
{
    QString why;
    const auto pg = TTestPg::Read(&why);
    if (!pg)
        QFAIL(qPrintable(why));
    TAliasRegistry reg;
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("sizes.sqlite")));
    reg.Add(QStringLiteral("LITE"), p);
    reg.Add(QStringLiteral("PG"), pg->AliasParams());
    p = TConnectionParams();
    p.Driver = QStringLiteral("ODBC");
    p.Set(QStringLiteral("DSN"), pg->OdbcPgDsn);
    reg.Add(QStringLiteral("ODBCPG"), p);
    reg.AddStandardAlias(QStringLiteral("FILES"), Dir.path());
    for (const QString& alias : {QStringLiteral("LITE"), QStringLiteral("PG"), QStringLiteral("ODBCPG")}) {
        Databases << pg->OpenDatabase(alias, this);
    }
}

void TstFieldSizes::cleanupTestCase()
{
    qDeleteAll(Databases);
    Databases.clear();
}

void TstFieldSizes::MakeTable(const QString& alias, const QString& name)
{
    TTable t;
    t.SetDatabaseName(alias);
    t.SetTableName(name);
    t.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    t.FieldDefs().Add(QStringLiteral("NAME"), ftString, 10);
    t.IndexDefs().Add(QString(), QStringLiteral("ID"), ixPrimary);
    t.CreateTable();
}

QStringList TstFieldSizes::Names(const QString& alias, const QString& name)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(QStringLiteral("SELECT NAME FROM %1 ORDER BY ID").arg(name));
    q.Open();
    QStringList names;
    for (; !q.Eof(); q.Next())
        names << q.Fields(0)->AsString();
    return names;
}

void TstFieldSizes::tooLongValueRefusedWhenSetOrPosted_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("local folder") << "FILES";
    QTest::newRow("sqlite file") << "LITE";
    QTest::newRow("postgresql") << "PG";
    QTest::newRow("odbc postgresql") << "ODBCPG";
}

void TstFieldSizes::tooLongValueRefusedWhenSetOrPosted()
{
    QFETCH(QString, alias);
    const QString name = QStringLiteral("SIZES_") + QString(QTest::currentDataTag()).toUpper().replace(u' ', u'_');
    MakeTable(alias, name);
    TTable t;
    t.SetDatabaseName(alias);
    t.SetTableName(name);
    t.Open();
    TField* field = t.FieldByName(QStringLiteral("NAME"));
    QCOMPARE(field->Size(), 10);

    // Set: refused with the field's size; the record keeps what it held.
    t.Append();
    t.Fields(0)->SetAsInteger(1);
    field->SetAsString(QStringLiteral("原有"));
    try {
        field->SetText(Eleven);
        QFAIL("a value longer than its field was set");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), Refusal(field->FieldName()));
    }
    QCOMPARE(field->AsString(), QStringLiteral("原有"));
    t.Post();

    // Ten Chinese characters are ten characters on every engine.
    t.Edit();
    field->SetAsString(Ten);
    t.Post();

    // Posted: a value that reached the record another way is refused by the post,
    // and nothing is written.
    t.Edit();
    t.SetFieldValue(field->Slot(), Eleven);
    try {
        t.Post();
        QFAIL("a value longer than its field was posted");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), Refusal(field->FieldName()));
    }
    QCOMPARE(t.State(), dsEdit);
    t.Cancel();
    t.Close();
    QCOMPARE(Names(alias, name), QStringList{Ten});
}

void TstFieldSizes::batchMoveNamesRowAndField_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("local folder") << "FILES";
    QTest::newRow("sqlite file") << "LITE";
    QTest::newRow("postgresql") << "PG";
}

// A source of wider fields appended to a table of size 10: the row that does not fit
// stops the move, and the target keeps its rows only.
void TstFieldSizes::batchMoveNamesRowAndField()
{
    QFETCH(QString, alias);
    const QString tag = QString(QTest::currentDataTag()).toUpper().replace(u' ', u'_');
    const QString target = QStringLiteral("MOVE_TO_") + tag;
    MakeTable(alias, target);
    {
        TTable t;
        t.SetDatabaseName(alias);
        t.SetTableName(target);
        t.Open();
        t.Append();
        t.Fields(0)->SetAsInteger(100);
        t.Fields(1)->SetAsString(QStringLiteral("原有"));
        t.Post();
    }
    TTable source;
    source.SetDatabaseName(QStringLiteral("FILES"));
    source.SetTableName(QStringLiteral("MOVE_FROM_") + tag);
    source.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    source.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    source.CreateTable();
    source.Open();
    int id = 1;
    for (const QString& value : {Ten, Eleven, QStringLiteral("短")}) {
        source.Append();
        source.Fields(0)->SetAsInteger(id++);
        source.Fields(1)->SetAsString(value);
        source.Post();
    }
    TTable destination;
    destination.SetDatabaseName(alias);
    destination.SetTableName(target);
    TBatchMove move;
    move.Source = &source;
    move.Destination = &destination;
    move.Mode = batAppend;
    try {
        move.Execute();
        QFAIL("a value longer than its target field was moved");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("向表 [%1] 复制第 2 条记录时出错: %2")
                                  .arg(target, Refusal(alias == u"PG" ? QStringLiteral("name") : QStringLiteral("NAME"))));
    }
    QCOMPARE(Names(alias, target), QStringList{QStringLiteral("原有")});
}

QTEST_GUILESS_MAIN(TstFieldSizes)
#include "tst_fieldsizes.moc"
