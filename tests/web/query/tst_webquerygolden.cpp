// The desktop's golden query documents run on the web through a real qmweb-host, on
// SQLite and PostgreSQL: each page shows, cell by cell, what the desktop engine
// gives for the same document on the same database, in every output style, and
// output tables end as the desktop's expected tables.
#include "../extension/WebAppTestKit.h"
#include "support/DbTestKit.h"
#include "support/QueryTestKit.h"
#include "support/TestPg.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryClock.h"
#include "core/repository/store/RepositoryRows.h"
#include "platform/base/Exception.h"
#include "web/html/HtmlText.h"
#include "web/query/HtmlResult.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

namespace {

const QString Alias = QStringLiteral("WEBDB");
const TRepositoryId Public{738000, 1000};   // 公共盘, which the group of "old" may open

// The output styles: a list, record cards of each kind, the table.
const QList<int> Styles{3, 5, 8, 9, 11, 14};

TRepositoryId Store(const QString& name, const QString& content)
{
    TDocumentRow row;
    row.Name = name;
    row.Folder = Public;
    row.Content = content.toUtf8();
    return TRepositoryRows(Alias).Insert(row);
}

QString Page(const TRepositoryId& id)
{
    return QStringLiteral("/qmweb/query?id1=%1&id2=%2").arg(id.Date).arg(id.Time);
}

QString WithStyle(const QString& document, int style)
{
    QString styled = document;
    return styled.replace(QStringLiteral("<QRY "), QStringLiteral("<QRY Web输出风格=\"%1\" ").arg(style));
}

QString RootAttribute(const QString& document, const QString& name)
{
    return QRegularExpression(name + QStringLiteral("=\"([^\"]*)\"")).match(document).captured(1);
}

// The title and the result as the desktop engine gives them here, written by the
// web's writers.
QString EnginePage(const QString& document)
{
    TParseQuery query(Alias);
    query.DocumentLines = document.split(QLatin1Char('\n'));
    if (!query.Execute())
        return QStringLiteral("<not run>");
    QStringList lines{QStringLiteral("<p class=\"big\">") + EscapeHtmlText(query.Title()) + QStringLiteral("</p>")};
    WriteHtmlResult(query, lines);
    return lines.join(QLatin1Char('\n'));
}

// Whether the page holds what the engine gives at some second of [from, to]: the
// documents read the clock, and the host's run fell within those seconds.
bool PageMatchesEngine(const QString& body, const QString& document, const QDateTime& from, const QDateTime& to,
                       QString& expected)
{
    QString page = body;
    page.remove(QLatin1Char('\r'));
    for (QDateTime at = from; at <= to; at = at.addSecs(1)) {
        SetQueryClock([at] { return at; });
        expected = EnginePage(document);
        if (page.contains(expected))
            return true;
    }
    return false;
}

struct TLoggedIn {
    TWebHost Host;
    TWebBrowser Browser;
};

} // namespace

class TestWebQueryGolden : public QObject {
    Q_OBJECT
private slots:
    void goldenDocuments_data();
    void goldenDocuments();
};

// Every folder of golden query documents, on both engines. Documents whose values
// come from a dialog (params.txt) and analyses are the desktop's alone.
void TestWebQueryGolden::goldenDocuments_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("engine");
    const QDir root(QStringLiteral(QM_QUERY_FIXTURES));
    for (const QString& engine : {QStringLiteral("sqlite"), QStringLiteral("pg")}) {
        for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QDir dir(root.filePath(name));
            if (dir.exists(QStringLiteral("params.txt")) || dir.entryList({QStringLiteral("*.QRY")}, QDir::Files).isEmpty())
                continue;
            QTest::newRow(qPrintable(name + QLatin1Char('/') + engine)) << dir.path() << engine;
        }
    }
}

void TestWebQueryGolden::goldenDocuments()
{
    QFETCH(QString, folder);
    QFETCH(QString, engine);
    std::optional<TTestPg> pg;
    std::unique_ptr<TPgScratchDatabase> scratch;
    TWebAppSite site;
    if (engine == u"pg") {
        QM_REQUIRE_PG(server);
        pg = server;
        scratch = std::make_unique<TPgScratchDatabase>(*pg);
        site.UsePostgres(*pg, scratch->Name);
    } else {
        site.UseSqlite();
    }
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    const auto restoreClock = qScopeGuard([] { SetQueryClock(nullptr); });
    const QDir dir(folder);
    for (const QString& csv : QDir(dir.filePath(QStringLiteral("tables"))).entryList({QStringLiteral("*.csv")}, QDir::Files))
        LoadCsvTable(Alias, csv.chopped(4), FixtureText(dir.filePath(QStringLiteral("tables/") + csv)));

    // A document with an output table runs once, in its own mode, and once more in
    // the mode that also shows the result (1 then 6: update); every other document
    // in every style.
    struct TRun {
        QString Name;
        QString Document;
        QString Table;   // the output table it fills
    };
    QList<TRun> runs;
    for (const QString& file : dir.entryList({QStringLiteral("*.QRY")}, QDir::Files)) {
        const QString document = FixtureText(dir.filePath(file));
        const QString table = RootAttribute(document, QStringLiteral("输出表名"));
        if (table.isEmpty()) {
            for (const int style : Styles)
                runs.append({QStringLiteral("%1 style %2").arg(file).arg(style), WithStyle(document, style), QString()});
            continue;
        }
        runs.append({file, document, table});
        if (document.contains(QStringLiteral("输出表模式=\"1\"")))
            runs.append({file + QStringLiteral(" shown"),
                         QString(document).replace(QStringLiteral("输出表模式=\"1\""), QStringLiteral("输出表模式=\"6\"")), table});
    }
    QList<TRepositoryId> ids;
    for (qsizetype i = 0; i < runs.size(); ++i)
        ids << Store(QStringLiteral("金%1.QRY").arg(i), runs.at(i).Document);

    TLoggedIn session;
    QVERIFY2(session.Host.Start(site.PublishFolder(), &why), qPrintable(why));
    session.Browser.Port = session.Host.Port;
    QCOMPARE(LogInAs(session.Browser, QStringLiteral("old"), QStringLiteral("oldpw")).Status, 302);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const TRun& run = runs.at(i);
        const QDateTime from = QDateTime::currentDateTime().addMSecs(-QDateTime::currentDateTime().time().msec());
        const TWebReply reply = session.Browser.Get(Page(ids.at(i)));
        const QDateTime to = QDateTime::currentDateTime();
        // The output table as the desktop leaves it (the expected tables are the
        // desktop's), before the engine here runs the document again.
        if (!run.Table.isEmpty() && !run.Name.endsWith(QStringLiteral(" shown"))) {
            const QStringList table = DumpTable(Alias, run.Table, false);
            const QStringList expected = FixtureLines(FixtureText(dir.filePath(QStringLiteral("expected-%1.csv").arg(run.Table))));
            QVERIFY2(table == expected, qPrintable(run.Name + QStringLiteral(":\n") + table.join(u'\n')));
        }
        // Only the message shows for a result that goes into its table alone; running
        // the document here again would append its rows twice.
        if (RootAttribute(run.Document, QStringLiteral("输出表模式")).toInt() < 5) {
            const QString message = QLatin1Char('[') + RootAttribute(run.Document, QStringLiteral("标题"))
                                    + QStringLiteral("] 已经执行完成.");
            QVERIFY2(reply.Body.contains(HintParagraph(message, true, true)), qPrintable(run.Name + QStringLiteral(": ") + reply.Body));
            continue;
        }
        QString expected;
        bool same = false;
        try {
            same = PageMatchesEngine(reply.Body, run.Document, from, to, expected);
        } catch (const Exception& e) {
            QFAIL(qPrintable(run.Name + QStringLiteral(": ") + e.Message()));
        }
        QVERIFY2(same, qPrintable(run.Name + QStringLiteral(":\nengine:\n") + expected + QStringLiteral("\npage:\n") + reply.Body));
    }
}

QTEST_GUILESS_MAIN(TestWebQueryGolden)
#include "tst_webquerygolden.moc"
