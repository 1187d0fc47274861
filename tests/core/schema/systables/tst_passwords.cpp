/*
 * Checks VerifyPassword and IsClearPassword together over a table of stored values: each row
 * states whether the typed text matches and whether the stored text counts as clear. A stored
 * value is a hash, clear text, empty, or hash-like text that is neither, and the damaged hashes
 * must be refused without being taken for clear text. The last test hashes one text twice, since
 * salted results can only be checked by verifying them.
 */
#include "core/schema/systables/PasswordHash.h"
#include <QTest>

// The one rule by which a typed password is checked against the stored value,
// for every shape a stored value may have.
class TstPasswords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void verify_data();
    void verify();
    void hashesAreSaltedAndVerifyOnlyTheirPassword();
};

void TstPasswords::verify_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<bool>("clear");
    // Made at run time and shared by the rows: the salt differs in each run, so no fixed text
    // could be expected here.
    const QString hash = HashPassword(QStringLiteral("secret"));
    const QString emptyHash = HashPassword(QString());
    QTest::newRow("hash, right") << hash << "secret" << true << false;
    QTest::newRow("hash, wrong") << hash << "Secret" << false << false;
    QTest::newRow("hash, typed the hash") << hash << hash << false << false;
    QTest::newRow("hash of empty, empty") << emptyHash << "" << true << false;
    QTest::newRow("clear, right") << "secret" << "secret" << true << true;
    QTest::newRow("clear, other case") << "secret" << "SECRET" << false << true;
    QTest::newRow("clear, shorter") << "secret" << "secre" << false << true;
    QTest::newRow("clear, longer") << "secret" << "secrets" << false << true;
    QTest::newRow("clear, empty typed") << "secret" << "" << false << true;
    QTest::newRow("clear, not Latin") << "密码" << "密码" << true << true;
    // Empty is a state of its own, neither hash nor clear text, and matches only an empty entry.
    QTest::newRow("empty, empty") << "" << "" << true << false;
    QTest::newRow("empty, typed") << "" << "x" << false << false;
    // Shaped like a hash but none: it matches nothing, not even itself.
    QTest::newRow("hash-shaped, itself") << "$argon2id$v=19$abc" << "$argon2id$v=19$abc" << false << false;
    QTest::newRow("cut hash, right") << hash.left(hash.size() - 5) << "secret" << false << false;
    QTest::newRow("hash with more, right") << hash + QStringLiteral("xx") << "secret" << false << false;
    // A zero ends a C string, so checking only the text before it would see the intact hash and
    // accept.
    QTest::newRow("hash and a zero, right") << hash + QChar(0) + QStringLiteral("x") << "secret" << false << false;
    QTest::newRow("hash, not Latin inside") << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$盐$值") << "secret" << false << false;
    QTest::newRow("overlong hash") << hash + QString(200, u'A') << "secret" << false << false;
}

void TstPasswords::verify()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QFETCH(bool, clear);
    QCOMPARE(VerifyPassword(stored, typed), matches);
    QCOMPARE(IsClearPassword(stored), clear);
}

void TstPasswords::hashesAreSaltedAndVerifyOnlyTheirPassword()
{
    const QString a = HashPassword(QStringLiteral("口令"));
    const QString b = HashPassword(QStringLiteral("口令"));
    QVERIFY(IsPasswordHash(a));
    QVERIFY(a != b);
    QVERIFY(VerifyPassword(a, QStringLiteral("口令")) && VerifyPassword(b, QStringLiteral("口令")));
    QVERIFY(!a.contains(QStringLiteral("口令")));
    // A hash far longer than eight characters still shows eight stars; an empty value shows none.
    QCOMPARE(PasswordMask(a), QStringLiteral("********"));
    QCOMPARE(PasswordMask(QString()), QString());
}

QTEST_MAIN(TstPasswords)
#include "tst_passwords.moc"
