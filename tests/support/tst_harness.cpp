/*
 * Checks the test support code itself: the private program folder, the scripted answers and four
 * Qt SQL routes to a database engine. The folder tests work through the QM_PROGRAM_DIR variable,
 * which is shared by the whole process and cleared or restored at their end. The engine test runs
 * once per route, and every route needs the server file, the plain SQLite one included.
 */
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "support/ScriptedAnswers.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The ground every other test stands on: a private program folder, scripted answers
// to modal questions, and the real engines reachable through Qt SQL.
class TstHarness : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programFolderIsAPrivateWritableCopy();
    void programFolderRejectsMissingFolder();
    void scriptedAnswersTakeQuestionsInOrderAndCancelTheRest();
    void enginesAnswer_data();
    void enginesAnswer();
};

void TstHarness::programFolderIsAPrivateWritableCopy()
{
    TTestProgramFolder folder;
    QVERIFY(folder.IsValid());
    // ProgramFolder() has to follow the redirected variable. Opening Config.ini for writing below
    // truncates it, which is harmless in a temporary directory.
    QCOMPARE(ProgramFolder(), folder.Path());
    QVERIFY(QFileInfo(ProgramFile(QStringLiteral("XML"))).isDir());
    QFile f(ProgramFile(QStringLiteral("Config.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
}

void TstHarness::programFolderRejectsMissingFolder()
{
    qputenv("QM_PROGRAM_DIR", "/nonexistent/qm-folder");
    // The reset has to follow each change of the variable, as in TTestProgramFolder.
    ResetProgramFolder();
    try {
        ProgramFolder();
        QFAIL("a missing program folder was accepted");
    } catch (const Exception& e) {
        // The message has to name the folder, so that a wrong setting can be traced.
        QVERIFY(e.Message().contains(QStringLiteral("/nonexistent/qm-folder")));
    }
    qunsetenv("QM_PROGRAM_DIR");
    ResetProgramFolder();
}

void TstHarness::scriptedAnswersTakeQuestionsInOrderAndCancelTheRest()
{
    // Answers are matched by the kind of question and not just by position: the Login answer is
    // queued first, yet the MsgBox question below gets the Yes queued after it.
    TScriptedAnswers answers;
    TModalAnswer login;
    login.Accepted = true;
    login.Values.insert(QStringLiteral("Password"), QStringLiteral("x"));
    answers.Expect(QStringLiteral("Login"), login);
    answers.ExpectYes();

    const auto first = AnswerFromSeam({QStringLiteral("MsgBox"), {}, QStringLiteral("确认?"), {}});
    QVERIFY(first && first->Accepted);
    const auto second = AnswerFromSeam({QStringLiteral("Login"), {}, {}, {}});
    QVERIFY(second && second->Accepted);
    QCOMPARE(second->Values.value(QStringLiteral("Password")).toString(), QStringLiteral("x"));
    const auto third = AnswerFromSeam({QStringLiteral("OpenFile"), {}, {}, {}});
    QVERIFY(third && !third->Accepted);
    // Both scripted answers are used up by now, so the OpenFile question was refused and is the
    // one entry here.
    QCOMPARE(answers.Unexpected.size(), 1);
    QCOMPARE(answers.Pending(), 0);
}

void TstHarness::enginesAnswer_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("sqlite") << "QSQLITE";
    QTest::newRow("postgresql") << "QPSQL";
    // These two names are not Qt drivers. Both use QODBC, and the ending picks the DSN.
    QTest::newRow("odbc-postgresql") << "QODBC-pg";
    QTest::newRow("odbc-sqlite") << "QODBC-sqlite";
}

void TstHarness::enginesAnswer()
{
    QFETCH(QString, route);
    QM_REQUIRE_PG(pg);
    const QString name = QStringLiteral("harness-") + route;
    // Declared outside the inner block, so the SQLite file in it outlives the connection.
    QTemporaryDir dir;
    {
        // db and q must be gone before removeDatabase() is called; Qt warns about a connection
        // still in use when a copy or a query refers to it.
        QSqlDatabase db;
        if (route == u"QSQLITE") {
            db = QSqlDatabase::addDatabase(route, name);
            db.setDatabaseName(dir.filePath(QStringLiteral("t.db")));
        } else if (route == u"QPSQL") {
            db = QSqlDatabase::addDatabase(route, name);
            db.setHostName(pg.Host);
            db.setPort(pg.Port);
            db.setDatabaseName(pg.Database);
            db.setUserName(pg.User);
            db.setPassword(pg.Password);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
            db.setDatabaseName(route.endsWith(u"pg") ? pg.OdbcPgDsn : pg.OdbcSqliteDsn);
            if (route.endsWith(u"pg")) {
                db.setUserName(pg.User);
                db.setPassword(pg.Password);
            }
        }
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        // The statement needs no table, so it runs on all four routes, and the result shows that
        // the engine calculates as well as opens.
        QVERIFY2(q.exec(QStringLiteral("SELECT 1 + 1")), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }
    QSqlDatabase::removeDatabase(name);
}

QTEST_GUILESS_MAIN(TstHarness)
#include "tst_harness.moc"
