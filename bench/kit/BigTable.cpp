#include "BigTable.h"
#include "platform/data/Connection.h"
#include "platform/data/LocalTableFile.h"
#include "platform/base/Exception.h"

#include "BenchProgram.h"

#include <QSqlQuery>
#include <QStandardPaths>
#include <cstdio>

void MakeBigTable(const QString& folder, int rows)
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NAME"), ftString, 40);
    fields.Add(QStringLiteral("AMOUNT"), ftFloat);
    fields.Add(QStringLiteral("WHEN_"), ftDateTime);
    fields.Add(QStringLiteral("NOTE"), ftMemo);
    TIndexDefs indexes;
    indexes.Add(QString(), QStringLiteral("ID"), ixPrimary);
    LocalTableFile::Create(folder, QStringLiteral("BIG"), fields, indexes);
    QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(folder, QStringLiteral("BIG")), false, QStringLiteral("表文件"));
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                   "INSERT INTO BIG SELECT x, '名称 ' || x, x * 1.5, '2024-01-01 10:00:00', "
                                   "'备注 ' || x FROM c").arg(rows)))
            throw Exception(QStringLiteral("cannot fill the table"));
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    CloseSqlite(db);
}

QString Sqlite3Shell()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        std::fprintf(stderr, "the sqlite3 shell is not installed\n");
    return shell;
}
