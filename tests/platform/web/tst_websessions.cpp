// The session service over the store in the served database, with a test clock:
// what is stored when, identifiers renewed, changes of one session merged, time-outs
// ended once, and the limit of sessions.
#include "support/DbTestKit.h"
#include "web/framework/DbSessionStore.h"
#include "platform/web/SessionId.h"
#include "platform/web/SessionsService.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebHttpError.h"

#include <QTest>

// Drives the session service in-process over a new SQLite store for each test, and moves time by
// changing Clock.Now instead of waiting. Service() builds a service on the common Store, so two of
// them in one test act as two hosts, and both report ended sessions to the same Ended list. A test
// takes a session from Begin, changes it and hands it to Commit, then looks at the result through
// another Begin or in the store itself. The clock is installed by init() and must be taken out
// again by cleanup().
class TTestClock : public TWebClock {
public:
    // Milliseconds. No test sets it back, so it runs on from one test to the next; tests may rely
    // on differences, not on this starting value.
    qint64 Now = 1'700'000'000'000;
    qint64 NowMs() const override { return Now; }
};

namespace {
constexpr qint64 Minute = 60 * 1000;
} // namespace

class TstWebSessions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void anonymousVisitorsStoreNothing();
    void renewKeepsTheValuesUnderANewIdentifier();
    void concurrentChangesOfOneSessionMerge();
    void timeOutEndsASessionOnceWhoeverSweeps();
    void lastSeenIsWrittenOnlyAfterAMinute();
    void sessionLimitAndStandardValues();

private:
    std::unique_ptr<TDbTestFolder> Folder;
    std::shared_ptr<TDbSessionStore> Store;
    TTestClock Clock;
    QStringList Ended;
    std::unique_ptr<TSessionsService> Service(int timeOut = 20, int maxSessions = -1);
    int StoredRows();
};

void TstWebSessions::init()
{
    Folder = std::make_unique<TDbTestFolder>();
    // The store is given only the alias name, so the alias is registered first. The new folder
    // makes every test start with no rows.
    AddSqliteAlias(QStringLiteral("SESSIONS"), Folder->Path(QStringLiteral("sessions.sqlite")));
    Store = std::make_shared<TDbSessionStore>(QStringLiteral("SESSIONS"));
    Ended.clear();
    SetWebClock(&Clock);
}

void TstWebSessions::cleanup()
{
    // Qt Test calls this after a failed test too, so the global clock pointer does not stay set.
    // The store is let go before the folder that holds its database file.
    SetWebClock(nullptr);
    Store.reset();
    Folder.reset();
}

std::unique_ptr<TSessionsService> TstWebSessions::Service(int timeOut, int maxSessions)
{
    TWebServiceSettings settings;
    settings.SessionTimeOut = timeOut;
    settings.MaxSessions = maxSessions;
    // The callback captures this and writes to Ended, so a service must not outlive the test
    // object.
    return std::make_unique<TSessionsService>(Store, settings, [this](const TSessionValues& values) {
        Ended.append(values.value(UserIDValue));
    });
}

int TstWebSessions::StoredRows()
{
    // Both calls split the rows at the same cutoff, so the sum counts every row, live or expired,
    // whatever the test clock says.
    return Store->CountLive(0) + Store->Expired(0).size();
}

void TstWebSessions::anonymousVisitorsStoreNothing()
{
    auto service = Service();
    TWebSession fresh = service->Begin(QString());
    QVERIFY(fresh.IdChanged());
    service->Commit(fresh);
    // A forged identifier is used for the visit (its form token), never to store.
    const QString forged = NewSessionId();
    TWebSession visitor = service->Begin(forged);
    QCOMPARE(visitor.Id(), forged);
    QVERIFY(!visitor.IdChanged());
    service->Commit(visitor);
    QCOMPARE(StoredRows(), 0);
    visitor.SetValue(QStringLiteral("k"), QStringLiteral("v"));
    // The first value gives the visit something to store, and SetValue changes the identifier at
    // once, before Commit. An identifier the client made up thus never becomes the name of a
    // stored session.
    QVERIFY(visitor.Id() != forged);
    QVERIFY(visitor.IdChanged());
    service->Commit(visitor);
    QCOMPARE(StoredRows(), 1);
    QVERIFY(!service->Begin(forged).IsStored());
    QCOMPARE(service->Begin(visitor.Id()).Value(QStringLiteral("k")), QStringLiteral("v"));
}

void TstWebSessions::renewKeepsTheValuesUnderANewIdentifier()
{
    auto service = Service();
    TWebSession session = service->Begin(QString());
    session.SetValue(UserIDValue, QStringLiteral("王"));
    session.SetValue(QStringLiteral("CurrentPath"), QStringLiteral("1|2"));
    service->Commit(session);
    const QString before = session.Id();

    TWebSession again = service->Begin(before);
    again.RenewSession();
    QVERIFY(again.Id() != before);
    QVERIFY(again.IdChanged());
    // Commit moves the row to the new identifier: the old one finds nothing, all values are kept,
    // and the count stays at one.
    service->Commit(again);
    QVERIFY(!service->Begin(before).IsStored());
    const TWebSession renewed = service->Begin(again.Id());
    QCOMPARE(renewed.Values(), (TSessionValues{{UserIDValue, QStringLiteral("王")}, {QStringLiteral("CurrentPath"), QStringLiteral("1|2")}}));
    QCOMPARE(StoredRows(), 1);
}

void TstWebSessions::concurrentChangesOfOneSessionMerge()
{
    auto hostA = Service();
    auto hostB = Service();
    TWebSession session = hostA->Begin(QString());
    session.SetValue(UserIDValue, QStringLiteral("u"));
    session.SetValue(QStringLiteral("shared"), QStringLiteral("0"));
    hostA->Commit(session);
    // Both read the same version; each writes its own change; both land.
    TWebSession onA = hostA->Begin(session.Id());
    TWebSession onB = hostB->Begin(session.Id());
    onA.SetValue(QStringLiteral("a"), QStringLiteral("1"));
    onA.SetValue(QStringLiteral("shared"), QStringLiteral("A"));
    onB.SetValue(QStringLiteral("b"), QStringLiteral("2"));
    // A null string removes the key. From shared=0, the first commit gives a=1 and shared=A; the
    // second applies only its own changes to that, adding b=2 and dropping shared. For a key both
    // changed, the later commit wins.
    onB.SetValue(QStringLiteral("shared"), QString());
    hostA->Commit(onA);
    hostB->Commit(onB);
    QCOMPARE(hostA->Begin(session.Id()).Values(), (TSessionValues{{UserIDValue, QStringLiteral("u")},
                                                                  {QStringLiteral("a"), QStringLiteral("1")},
                                                                  {QStringLiteral("b"), QStringLiteral("2")}}));
    // A change to a session that ended meanwhile is no success.
    TWebSession late = hostB->Begin(session.Id());
    TWebSession ender = hostA->Begin(session.Id());
    // Ending takes effect without a Commit: the row is gone and the callback has run. The late
    // commit must then throw and not bring the row back.
    ender.EndSession();
    late.SetValue(QStringLiteral("c"), QStringLiteral("3"));
    QVERIFY_THROWS_EXCEPTION(EWebHttpError, hostB->Commit(late));
    QCOMPARE(StoredRows(), 0);
    QCOMPARE(Ended, QStringList{QStringLiteral("u")});
}

void TstWebSessions::timeOutEndsASessionOnceWhoeverSweeps()
{
    auto hostA = Service(1);
    auto hostB = Service(1);
    QStringList ids;
    for (const char* user : {"a", "b"}) {
        TWebSession session = hostA->Begin(QString());
        session.SetValue(UserIDValue, QString::fromLatin1(user));
        hostA->Commit(session);
        ids.append(session.Id());
    }
    // One millisecond short of the one-minute time-out, so the sweep ends nothing. The two added
    // below make it 60001 ms, just past it.
    Clock.Now += Minute - 1;
    hostA->Sweep();
    QVERIFY(Ended.isEmpty());
    // This session is not committed, so looking at it does not put off its time-out.
    QVERIFY(hostB->Begin(ids[0]).LoggedIn());
    Clock.Now += 2;
    // The session asked for when it is due ends there, the other in whichever sweep
    // comes first; no host ends one twice.
    const TWebSession late = hostB->Begin(ids[1]);
    QVERIFY(!late.LoggedIn());
    QVERIFY(late.Id() != ids[1]);
    hostA->Sweep();
    hostB->Sweep();
    hostA->Sweep();
    Ended.sort();
    QCOMPARE(Ended, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(StoredRows(), 0);
}

void TstWebSessions::lastSeenIsWrittenOnlyAfterAMinute()
{
    auto service = Service();
    TWebSession session = service->Begin(QString());
    session.SetValue(UserIDValue, QStringLiteral("u"));
    service->Commit(session);
    const QString hash = SessionIdHash(session.Id());
    const qint64 made = Store->Load(hash)->LastSeen;
    Clock.Now += Minute / 2;
    TWebSession soon = service->Begin(session.Id());
    service->Commit(soon);
    QCOMPARE(Store->Load(hash)->LastSeen, made);
    // Now 90 seconds after the stored time, so a commit without changes writes it; at 30 seconds
    // it did not.
    Clock.Now += Minute;
    TWebSession later = service->Begin(session.Id());
    service->Commit(later);
    QCOMPARE(Store->Load(hash)->LastSeen, Clock.Now);
    // Writing the last-seen time leaves the version alone, so it does not count as a change of the
    // session's values.
    QCOMPARE(Store->Load(hash)->Version, 1);
}

void TstWebSessions::sessionLimitAndStandardValues()
{
    auto limited = Service(20, 2);
    for (int i = 0; i < 2; ++i) {
        TWebSession session = limited->Begin(QString());
        session.SetValue(UserIDValue, QString::number(i));
        limited->Commit(session);
    }
    TWebSession third = limited->Begin(QString());
    third.SetValue(UserIDValue, QStringLiteral("3"));
    try {
        limited->Commit(third);
        QFAIL("over the limit");
    } catch (const EWebHttpError& e) {
        QCOMPARE(e.Status, 503);
    }
    QCOMPARE(StoredRows(), 2);
    QVERIFY(!third.IsStored());
    // Expired sessions do not count.
    Clock.Now += 21 * Minute;
    // After 21 minutes both earlier sessions are past their 20, so the limit of two has room
    // again.
    TWebSession fourth = limited->Begin(QString());
    fourth.SetValue(UserIDValue, QStringLiteral("4"));
    limited->Commit(fourth);
    QVERIFY(fourth.IsStored());

    // TimeOut <= 0 is the standard 20 minutes; MaxConnection <= 0 no limit.
    TWebServiceSettings settings;
    settings.SessionTimeOut = 0;
    settings.MaxSessions = 0;
    QCOMPARE(settings.SessionTimeOutMs(), 20 * Minute);
    // Taken literally, -5 would make the sweep below end every session, and 0 would refuse each
    // commit.
    auto unlimited = Service(-5, 0);
    for (int i = 0; i < 5; ++i) {
        TWebSession session = unlimited->Begin(QString());
        session.SetValue(UserIDValue, QString::number(i));
        unlimited->Commit(session);
    }
    Clock.Now += 19 * Minute;
    unlimited->Sweep();
    // The fourth session and these five were all last seen 19 minutes ago, which makes 6; the
    // first two are 40 minutes old and fall outside the cutoff.
    QCOMPARE(Store->CountLive(Clock.Now - 20 * Minute), 6);
}

QTEST_GUILESS_MAIN(TstWebSessions)
#include "tst_websessions.moc"
