#include "support/QueryTestKit.h"
#include "support/DbTestKit.h"
#include "core/forms/timecond/TimeConditionBuilder.h"
#include "core/query/ParseQuery.h"
#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include <QTest>

// A time selector's conditions inside a query document's statements: a document
// writing "where &dialog.T.value" gets the rows of the same condition written by
// hand, on SQLite and PostgreSQL, while a text a user typed beside it stays a value.
class TstQueryTimeConditions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conditionsAreTheDocumentsSql_data();
    void conditionsAreTheDocumentsSql();
    void uncheckedListsNeverBecomeConditions_data();
    void uncheckedListsNeverBecomeConditions();
};

namespace {

const QString FormPath = QStringLiteral("TC\\文档\\时间.FRM");

// The selector as a form sets it: the parts shown ("1100": date and hour) and the
// expressions of the whole moment, the day, the hour and the minute.
struct TSelector {
    QString Parts;
    QStringList Expressions;
    int Interval = 0;
};

TTimeParts PartsOf(const QString& flags)
{
    return {flags[0] == u'1', flags[1] == u'1', flags[2] == u'1', flags[3] == u'1'};
}

TTimeConditionSettings SettingsOf(const TSelector& s)
{
    TTimeConditionSettings settings;
    settings.DateTimeExpression = s.Expressions.value(0);
    settings.DayExpression = s.Expressions.value(1);
    settings.HourExpression = s.Expressions.value(2);
    settings.MinuteExpression = s.Expressions.value(3);
    settings.ContinuousInterval = s.Interval;
    return settings;
}

// What the selector's frame gives the dialog's results: discrete items, or ranges
// written "from|to".
TParamList SelectorResults(const TSelector& s, const QList<TDiscreteTimeItem>& items, const QStringList& ranges)
{
    TParamList results;
    const TTimeConditionSettings settings = SettingsOf(s);
    TTimeConditionBuilder builder(settings, PartsOf(s.Parts), results, QStringLiteral("dialog.T"));
    if (ranges.isEmpty()) {
        builder.WriteDiscreteItems(items);
        return results;
    }
    QList<TTimeRange> list;
    for (const QString& range : ranges) {
        const auto moment = [](const QString& text) {
            const QDateTime full = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            return full.isValid() ? full : QDateTime(ZeroDate(), QTime::fromString(text, QStringLiteral("hh:mm:ss")));
        };
        list.append({moment(range.section(u'|', 0, 0)), moment(range.section(u'|', 1, 1))});
    }
    builder.WriteRangeItems(list);
    return results;
}

QStringList Ids(TDataSet* data)
{
    QStringList ids;
    for (data->First(); !data->Eof(); data->Next())
        ids << data->Fields(0)->AsString();
    return ids;
}

const QStringList Engines{QStringLiteral("sqlite"), QStringLiteral("pg")};

} // namespace

Q_DECLARE_METATYPE(TDiscreteTimeItem)

void TstQueryTimeConditions::conditionsAreTheDocumentsSql_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QStringList>("expressions");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<TDiscreteTimeItem>>("items");
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<QString>("hand");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("ids");
    const QDate jan1(2004, 1, 1), jan31(2004, 1, 31), feb1(2004, 2, 1), feb29(2004, 2, 29);
    for (const QString& engine : Engines) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + name)) << engine;
        };
        row("days of a month, compared as dates and as days")
            << "1000" << QStringList{"DT", "DY"} << 0 << QList<TDiscreteTimeItem>{{"2004-1-5,7", "", "", ""}} << QStringList()
            << "DT >= :1 and DT <= :2 and DY in (5,7)" << QVariantList{jan1, jan31} << QStringList{"1", "2"};
        row("two items, either")
            << "1000" << QStringList{"DT", "DY"} << 0
            << QList<TDiscreteTimeItem>{{"2004-1-5", "", "", ""}, {"2004-2-5", "", "", ""}} << QStringList()
            << "(DT >= :1 and DT <= :2 and DY = 5) or (DT >= :3 and DT <= :4 and DY = 5)"
            << QVariantList{jan1, jan31, feb1, feb29} << QStringList{"1", "4"};
        row("hours alone")
            << "0100" << QStringList{"", "", "HR"} << 0 << QList<TDiscreteTimeItem>{{"", "8,9", "", ""}} << QStringList()
            << "HR in (8,9)" << QVariantList() << QStringList{"1", "2", "4"};
        row("a range of moments, both ends open")
            << "1100" << QStringList{"TS"} << 3 << QList<TDiscreteTimeItem>()
            << QStringList{"2004-01-05 08:00:00|2004-01-20 17:00:00"} << "TS > :1 and TS < :2"
            << QVariantList{QDateTime(QDate(2004, 1, 5), QTime(8, 0)), QDateTime(QDate(2004, 1, 20), QTime(17, 0))}
            << QStringList{"2", "6"};
        row("a range of times of day, compared hour then minute")
            << "0110" << QStringList{"", "", "HR", "MI"} << 0 << QList<TDiscreteTimeItem>()
            << QStringList{"08:30:00|17:00:00"} << "HR * 60 + MI >= 510 and HR * 60 + MI <= 1020" << QVariantList()
            << QStringList{"2", "3", "4"};
    }
}

void TstQueryTimeConditions::conditionsAreTheDocumentsSql()
{
    QFETCH(QString, engine);
    QFETCH(QString, parts);
    QFETCH(QStringList, expressions);
    QFETCH(int, interval);
    QFETCH(QList<TDiscreteTimeItem>, items);
    QFETCH(QStringList, ranges);
    QFETCH(QString, hand);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, ids);
    TDbTestFolder folder;
    TQueryTestServices services;
    services.Store.Put(FormPath, QStringLiteral("<窗体 标题=\"时间\" 对话框=\"1\"/>"));
    TTestDatabase db(engine, QStringLiteral("TC"), folder);
    QVERIFY2(db.IsReady(), qPrintable(db.Why()));
    db.LoadCsvTable(QStringLiteral("SALES"), SalesMomentsCsv());
    QCOMPARE(BoundColumn(QStringLiteral("TC"), QStringLiteral("select ID from SALES where ") + hand + QStringLiteral(" order by ID"), values),
             ids);

    // The dialog gives the selector's entries and a text typed into an edit box that
    // reads like a condition: the condition goes in as SQL, the text as a literal.
    TParamList results = SelectorResults({parts, expressions, interval}, items, ranges);
    results.Add(QStringLiteral("dialog.who.string"), QStringLiteral("DY in (5,7)"));
    services.Forms.Answers = {results};
    TParseQuery query(QStringLiteral("TC"));
    query.DocumentLines = {QueryDocument(
        {{QStringLiteral("对话框文件"), FormPath},
         {QStringLiteral("简单查询"), QStringLiteral("select ID from SALES where &dialog.T.value and 'DY in (5,7)' = "
                                                   "&dialog.who.string order by ID")}})};
    try {
        QVERIFY(query.Execute());
    } catch (const Exception& e) {
        QFAIL(qPrintable(e.Message()));
    }
    QCOMPARE(Ids(query.GetResultDataSet()), ids);
}

// The builder takes only checked lists into its conditions, whoever made the item (a
// row restored from a saved state is no typed entry): a list that is no list of
// numbers stops with the message naming the item, before any entry is written.
void TstQueryTimeConditions::uncheckedListsNeverBecomeConditions_data()
{
    QTest::addColumn<QString>("parts");
    QTest::addColumn<TDiscreteTimeItem>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("days") << "1000" << TDiscreteTimeItem{"2004-1-5) or (1=1", "", "", ""} << "日期[2004-1-5) or (1=1]无效.";
    QTest::newRow("a day the month lacks") << "1000" << TDiscreteTimeItem{"2004-2-5,30", "", "", ""} << "日期[30]无效.";
    QTest::newRow("hours") << "0100" << TDiscreteTimeItem{"", "8) or (1=1", "", ""} << "小时[8) or (1=1]无效.";
    QTest::newRow("hour 24") << "0100" << TDiscreteTimeItem{"", "8,24", "", ""} << "小时[24]无效.";
    QTest::newRow("minutes of a hidden part") << "0100" << TDiscreteTimeItem{"", "8", "0;drop table SALES", ""}
                                              << "分钟[0;drop table SALES]无效.";
    QTest::newRow("seconds") << "0001" << TDiscreteTimeItem{"", "", "", "60"} << "秒钟[60]无效.";
}

void TstQueryTimeConditions::uncheckedListsNeverBecomeConditions()
{
    QFETCH(QString, parts);
    QFETCH(TDiscreteTimeItem, item);
    QFETCH(QString, message);
    try {
        const TParamList results = SelectorResults({parts, {"DT", "DY", "HR", "MI", "SC"}}, {item}, {});
        QFAIL(qPrintable(results.isEmpty() ? QStringLiteral("nothing") : results.first().Text));
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), message);
    }
}

QTEST_GUILESS_MAIN(TstQueryTimeConditions)
#include "tst_querytimeconditions.moc"
