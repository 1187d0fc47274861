/*
 * Makes databases for repository tests and reads back what ended up in them. Open has Make
 * register an alias, builds a TOpenRepository on it and keeps that in FOpen until the destructor
 * runs. Select, Exec and StoredTree reach the alias with a query of their own rather than through
 * the repository object, while MessageOf and Said turn the outcome of a call into text.
 */
#include "RepositoryTestKit.h"
#include "core/common/db/DocumentStore.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"

#include <QTest>

TRepositoryTestDatabases::TRepositoryTestDatabases() : FFolder(std::make_unique<TDbTestFolder>()) {}

TRepositoryTestDatabases::~TRepositoryTestDatabases()
{
    // The order matters: the global store is unset before the stores in FOpen die, and connections
    // are closed before the scratch databases are released. FFolder, a member, goes only after
    // this body, when the files in it are no longer open.
    SetDocumentStore(nullptr);
    FOpen.clear();
    CloseAllDatabases();
    FScratch.clear();
}

QString TRepositoryTestDatabases::Make(const QString& engine, const QString& alias)
{
    if (engine == QLatin1String("sqlite")) {
        AddSqliteAlias(alias, FFolder->Path(alias + QStringLiteral(".sqlite")));
    } else if (engine == QLatin1String("local")) {
        AddStandardAlias(alias, FFolder->MakeFolder(alias));
    } else {
        QString why;
        // The server settings are read once and kept for later PostgreSQL aliases; if they can't
        // be read, qFatal ends the whole test program.
        if (!FPg)
            FPg = TTestPg::Read(&why);
        if (!FPg)
            qFatal("%s", qPrintable(why));
        FScratch.push_back(std::make_unique<TPgScratchDatabase>(*FPg));
        if (engine == QLatin1String("odbc-pg")) {
            TConnectionParams p;
            p.Driver = QStringLiteral("ODBC");
            p.Set(QStringLiteral("ConnectionString"),
                  QStringLiteral("DSN=%1;Database=%2;Port=%3").arg(FPg->OdbcPgDsn, FScratch.back()->Name).arg(FPg->Port));
            TAliasRegistry().Add(alias, p);
        } else {
            AddPgAlias(alias, *FPg, FScratch.back()->Name);
        }
        AddDatabaseMapping(alias, alias + QStringLiteral("库"), FPg->User, FPg->Password);
    }
    return alias;
}

// Members are initialised in the order the struct declares them, so Store must stay ahead of
// Repository, which refers to what it returns, and Repository ahead of C.
TOpenRepository::TOpenRepository(const QString& alias)
    : Repository(*Store.Repository(alias)), C(Repository.Model()->FindPath({DiskC}))
{
}

TOpenRepository& TRepositoryTestDatabases::Open(const QString& engine)
{
    FOpen.push_back(std::make_unique<TOpenRepository>(Make(engine, QStringLiteral("DB"))));
    return *FOpen.back();
}

void AddEngines()
{
    QTest::addColumn<QString>("engine");
    for (const char* engine : {"sqlite", "local", "pg"})
        QTest::newRow(engine) << QString::fromLatin1(engine);
}

QStringList Select(const QString& alias, const QString& sql)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(sql);
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList cells;
        // A row of 7, an empty text and null gives "7||-", which keeps null and empty apart.
        for (TField* f : q.FieldList())
            cells << (f->IsNull() ? QStringLiteral("-") : f->AsString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void Exec(const QString& alias, const QString& sql, const QVariant& blob)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(sql);
    // A default QVariant binds nothing; a valid one needs a statement with at least one parameter.
    if (blob.isValid()) {
        q.Params()[0].DataType = ftBlob;
        q.Params()[0].Value = blob;
    }
    q.ExecSQL();
}

QByteArray StoredTree(const QString& alias)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(QStringLiteral("select A2 from QM__ORGAN where A1 = 'QM__ORDER'"));
    q.Open();
    // The marker tells a missing row from one whose A2 is empty.
    return q.IsEmpty() ? QByteArray("<none>") : q.Fields(0)->AsBytes();
}

int DocumentCount(const QString& alias)
{
    return Select(alias, QStringLiteral("select count(*) from QM__ORDER")).value(0).toInt();
}

QString MessageOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

QString Said(const std::function<void()>& run)
{
    // Takes over the message boxes for this call only; an outer script is back in place on return
    // and never sees them.
    TScriptedAnswers warnings;
    warnings.Expect(QStringLiteral("MsgBox"), {true, 0, {}});
    const QString raised = MessageOf(run);
    if (raised != QLatin1String("<no error>"))
        return raised;
    return warnings.Asked.isEmpty() ? QString() : warnings.Asked.last().Text;
}

QStringList DocumentNames(const TRepository& repository, const TRepositoryId& folder)
{
    QStringList names;
    for (const TDocumentEntry& e : repository.ListDocuments(folder))
        names << e.Name;
    // Makes the result independent of the order ListDocuments gives.
    names.sort();
    return names;
}
