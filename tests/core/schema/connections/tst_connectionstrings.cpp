/*
 * Runs the connection string helpers over tables of literal strings and compares whole results, so
 * one stray blank, brace or semicolon fails a row. The reading tests look up keys, undo braces and
 * locate a brace that never closes. The editing tests split a string into parts and hand
 * UpdateOdbcConnectionString a before and an after, of which only the difference may reach the
 * text. The masking tests put eight stars in place of a password; the stars carry nothing, so the
 * original string is needed to turn them back, either passed in or kept by TMaskedConnectionText
 * between changes.
 */
#include "core/schema/connections/AdoConnectionText.h"
#include "core/schema/connections/MaskedConnectionText.h"
#include "core/schema/connections/OdbcCatalog.h"
#include "core/schema/connections/OdbcConnectionParts.h"
#include "core/schema/connections/SecretAttributes.h"
#include "platform/data/OdbcConnectionString.h"
#include "core/schema/connections/RestoreMaskedSecrets.h"
#include <QTest>

namespace {

// The part of TOdbcConnectionParts a test row names.
QString& PartNamed(TOdbcConnectionParts& parts, const QString& name)
{
    // Pointers to members let a table row choose a field by its name, so one test body serves
    // every part.
    static const QMap<QString, QString TOdbcConnectionParts::*> fields{
        {"Dsn", &TOdbcConnectionParts::Dsn},           {"Driver", &TOdbcConnectionParts::Driver},
        {"Server", &TOdbcConnectionParts::Server},     {"Port", &TOdbcConnectionParts::Port},
        {"Database", &TOdbcConnectionParts::Database}, {"User", &TOdbcConnectionParts::User},
        {"Password", &TOdbcConnectionParts::Password}, {"Extra", &TOdbcConnectionParts::Extra}};
    // The name must be one of the keys above: for another, value() gives a null member pointer,
    // which must not be followed. The result refers into parts, so assigning to it changes the
    // caller's object.
    return parts.*fields.value(name);
}

}  // namespace

// Connection strings as the editors read, build and mask them: a braced value or a
// masked password must come back exactly, so an edit never loses or alters a login.
class TstConnectionStrings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAttributes_data();
    void readsAttributes();
    void masksAndRestoresSecrets_data();
    void masksAndRestoresSecrets();
    void restoresOnlyTheMask_data();
    void restoresOnlyTheMask();
    void tellsWhereAStringFailsToParse_data();
    void tellsWhereAStringFailsToParse();
    void splitsAndBuildsParts_data();
    void splitsAndBuildsParts();
    void buildsStrings_data();
    void buildsStrings();
    void updatesOnlyWhatChanged_data();
    void updatesOnlyWhatChanged();
    void dropsSecretsAndNothingElse_data();
    void dropsSecretsAndNothingElse();
    void masksWhileTyping_data();
    void masksWhileTyping();
    void readsAdoConnectionForms_data();
    void readsAdoConnectionForms();
};

void TstConnectionStrings::readsAttributes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain, any case") << "DSN=a;uid=u" << "UID" << "u";
    // Blanks around key and value are dropped, but the one inside "a b" belongs to the value.
    QTest::newRow("blanks around") << " DSN = a b ; UID=u" << "dsn" << "a b";
    QTest::newRow("braced with semicolon") << "DSN=a;PWD={x;y};UID=u" << "PWD" << "x;y";
    // Inside braces "}}" stands for one "}", so the value ends at the third closing brace and
    // reads a}b.
    QTest::newRow("doubled closing brace") << "PWD={a}}b};UID=u" << "PWD" << "a}b";
    QTest::newRow("after a braced value") << "PWD={x;y};UID=u" << "UID" << "u";
    // Only the first equals sign splits key from value; later ones are part of the value.
    QTest::newRow("equals inside a value") << "DSN=a=b;UID=u" << "DSN" << "a=b";
    QTest::newRow("junk without equals skipped") << "junk;UID=u" << "UID" << "u";
    QTest::newRow("unclosed brace runs to the end") << "PWD={x;y" << "PWD" << "x;y";
    // A missing key reads as empty text, so Value alone does not tell it from a key with an empty
    // value.
    QTest::newRow("missing") << "DSN=a" << "UID" << "";
}

void TstConnectionStrings::readsAttributes()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(TOdbcConnectionString(text).Value(key), value);
}

void TstConnectionStrings::masksAndRestoresSecrets_data()
{
    QTest::addColumn<QString>("original");
    QTest::newRow("pwd") << "DSN=a;UID=u;PWD=secret";
    QTest::newRow("password key, first") << "Password=s3;DSN=a";
    QTest::newRow("braced with semicolon and brace") << "DSN=a;PWD={s;e}}t};UID=u";
    QTest::newRow("two secrets") << "PWD=one;DSN=a;PASSWORD=two";
    // Both spellings are the same key, so the two masks can only be told apart by their order.
    QTest::newRow("one key twice") << "PWD=one;DSN=a;pwd=two";
    QTest::newRow("no secret") << "DSN=a;UID=u";
    // Strings that do not parse: the password stays hidden all the same.
    QTest::newRow("secret with an unclosed brace") << "DSN=a;PWD={secret;UID=u";
    // Read strictly, the open brace takes the rest of the string into DRIVER and there is no PWD
    // at all. Masking must still find the password in that tail.
    QTest::newRow("secret after an unclosed brace") << "DRIVER={x;PWD=secret;SERVER=h";
}

// What the editors show and take back: the mask hides every secret and, left as it
// is, gives the original string again.
void TstConnectionStrings::masksAndRestoresSecrets()
{
    QFETCH(QString, original);
    const QString shown = MaskConnectionString(original);
    // These fragments occur in the table only inside passwords, so finding one in the shown text
    // means a password got through.
    QVERIFY(!shown.contains(QStringLiteral("secret")) && !shown.contains(QStringLiteral("s;e")));
    QVERIFY(!shown.contains(QStringLiteral("one")) && !shown.contains(QStringLiteral("two")));
    QCOMPARE(RestoreMaskedSecrets(shown, original), original);
}

void TstConnectionStrings::restoresOnlyTheMask_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("result");
    // The stars are swapped for the stored password while the edits to DSN and UID stay.
    QTest::newRow("other part edited") << "DSN=b;UID=v;PWD=********" << "DSN=a;UID=u;PWD=secret" << "DSN=b;UID=v;PWD=secret";
    QTest::newRow("new password typed") << "DSN=a;PWD=new" << "DSN=a;PWD=secret" << "DSN=a;PWD=new";
    QTest::newRow("password removed") << "DSN=a" << "DSN=a;PWD=secret" << "DSN=a";
    // With no stored password to put back, the stars are taken as they stand.
    QTest::newRow("mask without a stored one stays") << "DSN=a;PWD=********" << "DSN=a" << "DSN=a;PWD=********";
    // The stored value returns in its raw form. Without its braces, x;y would end at the semicolon
    // and lose the y.
    QTest::newRow("braced secret comes back braced") << "DSN=a;PWD=********;UID=u" << "PWD={x;y}" << "DSN=a;PWD={x;y};UID=u";
    // Masks pair with stored passwords by key and by count within that key, not by position in the
    // string: the second PWD gets b although UID now stands between them.
    QTest::newRow("second of a key from the second") << "PWD=********;UID=u;PWD=********" << "PWD=a;PWD=b"
                                                     << "PWD=a;UID=u;PWD=b";
    QTest::newRow("unclosed brace comes back as written") << "DSN=b;PWD=********" << "DSN=a;PWD={x;y"
                                                          << "DSN=b;PWD={x;y";
}

void TstConnectionStrings::restoresOnlyTheMask()
{
    QFETCH(QString, shown);
    QFETCH(QString, original);
    QFETCH(QString, result);
    QCOMPARE(RestoreMaskedSecrets(shown, original), result);
}

void TstConnectionStrings::tellsWhereAStringFailsToParse_data()
{
    // The expected number is the index of the opening brace, counted from 0, or -1 when the string
    // parses.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("brace");
    QTest::newRow("parses") << "DSN=a;PWD={x;y}}z};UID=u" << -1;
    // "DSN=a;" takes 6 characters and "DRIVER=" 7 more, which puts the brace at 13.
    QTest::newRow("braced value never closed") << "DSN=a;DRIVER={PostgreSQL;UID=u" << 13;
    // The two closing braces are one escaped brace, so nothing closes the value.
    QTest::newRow("doubled brace at the end") << "PWD={a}}" << 4;
    // A brace opens a braced value only as the first character after the equals sign.
    QTest::newRow("brace inside a plain value") << "DSN=a{b;UID=u" << -1;
}

void TstConnectionStrings::tellsWhereAStringFailsToParse()
{
    QFETCH(QString, text);
    QFETCH(int, brace);
    QCOMPARE(TOdbcConnectionString(text).UnclosedBrace(), brace);
}

void TstConnectionStrings::splitsAndBuildsParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dsn");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("extra");
    QTest::newRow("dsn and login") << "DSN=qmtest_pg;UID=qmtest;PWD=p" << "qmtest_pg" << "" << "";
    QTest::newRow("driver with server") << "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5432;DATABASE=qm;UID=u;PWD=p"
                                        << "" << "127.0.0.1" << "";
    QTest::newRow("dsn with server and port") << "DSN=qm;SERVER=otherhost;PORT=5433;UID=u" << "qm" << "otherhost" << "";
    QTest::newRow("password with semicolon") << "DSN=a;PWD={p;q}" << "a" << "" << "";
    // Attributes without a box of their own are gathered in Extra, joined by semicolons and with
    // their braces kept.
    QTest::newRow("other attributes kept") << "DSN=a;UID=u;SSLmode=require;Timeout={1;2}" << "a" << ""
                                           << "SSLmode=require;Timeout={1;2}";
    // Servername and SERVER both mean the Server part. The first one fills it, and the second goes
    // to Extra so that it is not lost.
    QTest::newRow("repeated key kept as other") << "Servername=h;UID=u;SERVER=g" << "" << "h" << "SERVER=g";
    // The name is trimmed for the box, yet the update below must still return the text with its
    // blanks.
    QTest::newRow("bare name is a data source") << " qm " << "qm" << "" << "";
}

// Reading a string into the editor's boxes and giving the same boxes back changes
// nothing; a server beside a data source is read, and so is every other attribute.
void TstConnectionStrings::splitsAndBuildsParts()
{
    QFETCH(QString, text);
    QFETCH(QString, dsn);
    QFETCH(QString, server);
    QFETCH(QString, extra);
    const TOdbcConnectionParts parts = SplitOdbcConnectionString(text);
    QCOMPARE(parts.Dsn, dsn);
    QCOMPARE(parts.Server, server);
    QCOMPARE(parts.Extra, extra);
    // Equal before and after mean no edit, so the text must come back character for character and
    // not be rebuilt from the parts.
    QCOMPARE(UpdateOdbcConnectionString(text, parts, parts), text);
}

void TstConnectionStrings::buildsStrings_data()
{
    QTest::addColumn<QString>("dsn");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("result");
    // The parts come out in a fixed order, and an empty one is left out: there is no PWD here.
    QTest::newRow("dsn keeps server and port") << "d" << "" << "" << "" << "DSN=d;SERVER=h;PORT=1;DATABASE=db;UID=u";
    QTest::newRow("driver braced") << "" << "SQLite3" << "" << "" << "DRIVER={SQLite3};SERVER=h;PORT=1;DATABASE=db;UID=u";
    // Blanks at the ends would be trimmed on reading, so the value needs braces, and its own
    // closing brace is doubled.
    QTest::newRow("password blanks and braces kept") << "d" << "" << " a}b " << ""
                                                     << "DSN=d;SERVER=h;PORT=1;DATABASE=db;UID=u;PWD={ a}}b }";
    QTest::newRow("extra appended without trailing semicolon") << "d" << "" << "" << "X=1;"
                                                               << "DSN=d;SERVER=h;PORT=1;DATABASE=db;UID=u;X=1";
}

// A string made from nothing in the boxes.
void TstConnectionStrings::buildsStrings()
{
    QFETCH(QString, dsn);
    QFETCH(QString, driver);
    QFETCH(QString, password);
    QFETCH(QString, extra);
    QFETCH(QString, result);
    TOdbcConnectionParts parts;
    parts.Dsn = dsn;
    parts.Driver = driver;
    parts.Server = QStringLiteral("h");
    parts.Port = QStringLiteral("1");
    parts.Database = QStringLiteral("db");
    parts.User = QStringLiteral("u");
    parts.Password = password;
    parts.Extra = extra;
    // Against empty text and empty parts, every filled box counts as a change and is added.
    const QString built = UpdateOdbcConnectionString(QString(), TOdbcConnectionParts{}, parts);
    QCOMPARE(built, result);
    // Splitting the built string must undo the braces and doubling, which proves the password
    // survives the round trip.
    QCOMPARE(SplitOdbcConnectionString(built).Password, password);
}

void TstConnectionStrings::updatesOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result");
    // The key keeps its spelling and the blanks before the value, while the blank after the old
    // value goes with it.
    QTest::newRow("server beside a dsn, key kept as written")
        << "DSN=qm; Servername = h ;Port=5433;UID=u" << "Server" << "g" << "DSN=qm; Servername = g;Port=5433;UID=u";
    QTest::newRow("user added at the end") << "DSN=qm;X={a;b}" << "User" << "u" << "DSN=qm;X={a;b};UID=u";
    // The semicolons within the braces are not separators, so the whole of {p;q} goes, along with
    // one separator.
    QTest::newRow("password removed with its semicolon") << "DSN=qm;PWD={p;q};UID=u" << "Password" << "" << "DSN=qm;UID=u";
    QTest::newRow("last one removed") << "DSN=qm;UID=u" << "User" << "" << "DSN=qm";
    QTest::newRow("password braced as needed") << "DSN=qm;PWD=old" << "Password" << "a;b" << "DSN=qm;PWD={a;b}";
    // A new driver goes to the front, unlike a new user, which goes to the end.
    QTest::newRow("driver added in front, braced") << "UID=u" << "Driver" << "PostgreSQL Unicode"
                                                   << "DRIVER={PostgreSQL Unicode};UID=u";
    // Extra covers A and B, which stand on both sides of UID. Both are removed and the new text is
    // added at the end, without its closing semicolon.
    QTest::newRow("other attributes replaced, parts stay") << "DSN=qm;A=1;UID=u;B=2" << "Extra" << "C=3;"
                                                           << "DSN=qm;UID=u;C=3";
    QTest::newRow("text that is no attribute stays") << "junk;DSN=qm" << "Dsn" << "pg" << "junk;DSN=pg";
    // The new attribute goes in before the closing semicolon, so the string still ends with one.
    QTest::newRow("closing semicolon stays last") << "DSN=qm;" << "User" << "u" << "DSN=qm;UID=u;";
    // A bare name has no key, so it is rewritten as DSN=qm before anything can follow it.
    QTest::newRow("bare name becomes a dsn attribute") << "qm" << "User" << "u" << "DSN=qm;UID=u";
    // The User box shows the first UID, so only that one is edited; UID=b counts as Extra and has
    // not changed.
    QTest::newRow("repeat of a key left alone") << "UID=a;UID=b" << "User" << "c" << "UID=c;UID=b";
}

// One box changed: only its attribute moves, everything else stays as written.
void TstConnectionStrings::updatesOnlyWhatChanged()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(QString, value);
    QFETCH(QString, result);
    const TOdbcConnectionParts before = SplitOdbcConnectionString(text);
    // Starting from a copy leaves the named part as the only difference between the two.
    TOdbcConnectionParts after = before;
    PartNamed(after, part) = value;
    QCOMPARE(UpdateOdbcConnectionString(text, before, after), result);
}

void TstConnectionStrings::dropsSecretsAndNothingElse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Both PWD and Password go, in any letter case and as often as they occur, each with a
    // separator.
    QTest::newRow("first, last and repeated") << "PWD=a;DSN=x;Password={b;c};UID=u;pwd=d" << "DSN=x;UID=u";
    QTest::newRow("closing semicolon kept") << "DSN=x;PWD=a;" << "DSN=x;";
    QTest::newRow("only a secret") << "PWD=a" << "";
    QTest::newRow("empty one is no secret") << "DSN=x;PWD=" << "DSN=x;PWD=";
    // The open brace of DRIVER does not shield the password behind it: PWD=s is cut out and SERVER
    // stays.
    QTest::newRow("after an unclosed brace") << "DRIVER={x;PWD=s;SERVER=h" << "DRIVER={x;SERVER=h";
    // Here the password itself never closes, so it runs to the end of the string and UID=u goes
    // with it.
    QTest::newRow("secret never closed") << "DSN=x;PWD={s;UID=u" << "DSN=x";
}

// What the engine's administrator stores of an ODBC connection string.
void TstConnectionStrings::dropsSecretsAndNothingElse()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(WithoutSecrets(text), result);
}

void TstConnectionStrings::masksWhileTyping_data()
{
    // The text column is the real string before the change, result is the real string after it,
    // and shownAfter is what the box then displays.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");   // the box's text after the change
    QTest::addColumn<int>("cursor");      // -1: set as a whole
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<int>("cursorAfter");
    // The cursor stands after the typed s at 11. Eight stars now replace that one letter, so it
    // moves to their end, 10 + 8 = 18.
    QTest::newRow("first key of a password is masked") << "DSN=a;PWD=" << "DSN=a;PWD=s" << 11 << "DSN=a;PWD=s"
                                                       << "DSN=a;PWD=********" << 18;
    // Text typed right behind the stars is added to the hidden password: se and c give sec.
    QTest::newRow("typed after the mask goes on") << "PWD=se" << "PWD=********c" << 13 << "PWD=sec" << "PWD=********" << 12;
    // The typed star looks like the mask, so only the text being one longer, with the cursor at
    // 13, tells that it belongs to the password.
    QTest::newRow("star typed after the mask") << "PWD=se" << "PWD=*********" << 13 << "PWD=se*" << "PWD=********" << 12;
    // A semicolon behind the stars is a separator, not part of the password, so the cursor stays
    // after it.
    QTest::newRow("semicolon ends the password") << "PWD=se" << "PWD=********;" << 13 << "PWD=se;"
                                                 << "PWD=********;" << 13;
    // The user cannot see which letters lie around the cursor, so the stars on both sides are
    // dropped and x alone is the new password.
    QTest::newRow("typed inside the mask replaces it") << "PWD=se;UID=u" << "PWD=****x****;UID=u" << 9 << "PWD=x;UID=u"
                                                       << "PWD=********;UID=u" << 12;
    // Seven stars match no known password, so removing one clears the whole value, and the cursor
    // goes back to just after "PWD=".
    QTest::newRow("backspace clears it") << "PWD=se;UID=u" << "PWD=*******;UID=u" << 11 << "PWD=;UID=u" << "PWD=;UID=u" << 4;
    // The mask is untouched, so the raw {s;t} stays, and the cursor lies before it and needs no
    // shift.
    QTest::newRow("edit beside it keeps it") << "DSN=a;PWD={s;t}" << "DSN=ab;PWD=********" << 6 << "DSN=ab;PWD={s;t}"
                                             << "DSN=ab;PWD=********" << 6;
    // Without a cursor the text is taken as a whole: intact stars bring back the stored password,
    // and the cursor goes to the end, 24.
    QTest::newRow("set whole, mask kept") << "PWD={x;y}" << "DSN=a;PWD=********;UID=u" << -1 << "DSN=a;PWD={x;y};UID=u"
                                          << "DSN=a;PWD=********;UID=u" << 24;
    QTest::newRow("set whole, new password") << "PWD=old" << "DSN=a;PWD=new" << -1 << "DSN=a;PWD=new" << "DSN=a;PWD=********"
                                             << 18;
    // Renaming X to PWD makes a visible value a password, so it must be masked although nobody
    // typed in it. The cursor stands before the value and stays at 3.
    QTest::newRow("key typed over a value") << "X=s" << "PWD=s" << 3 << "PWD=s" << "PWD=********" << 3;
}

// The box of a connection string: the password never stands on screen, and each kind
// of change lands on the real string as the user meant it.
void TstConnectionStrings::masksWhileTyping()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, cursor);
    QFETCH(QString, result);
    QFETCH(QString, shownAfter);
    QFETCH(int, cursorAfter);
    TMaskedConnectionText box;
    // The real string has to be set first, as the stars in shown have meaning only against it.
    box.SetText(text);
    // TakeShown returns the new cursor and also changes what Text and Shown give, so it must run
    // before both.
    QCOMPARE(box.TakeShown(shown, cursor), cursorAfter);
    QCOMPARE(box.Text(), result);
    QCOMPARE(box.Shown(), shownAfter);
}

void TstConnectionStrings::readsAdoConnectionForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("useFile");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("stored");
    // The key is found in any letter case and with blanks around it, and joining writes it back in
    // one form, without the blanks.
    QTest::newRow("file name, mixed case and blanks") << " file Name = /data/a.udl " << true << "/data/a.udl" << "FILE NAME=/data/a.udl";
    QTest::newRow("connection string unchanged") << "Provider=MSDASQL;Data Source=x" << false << "" << "Provider=MSDASQL;Data Source=x";
    // FILE NAME counts only as the first key; later in the text it is an ordinary attribute and
    // the whole stays a string.
    QTest::newRow("file name key later is a string") << "DSN=a;FILE NAME=b" << false << "" << "DSN=a;FILE NAME=b";
    QTest::newRow("empty") << "" << false << "" << "";
    // Without an equals sign there is no file name to take, so even the right key is kept as a
    // plain string.
    QTest::newRow("no equals") << "FILE NAME" << false << "" << "FILE NAME";
}

void TstConnectionStrings::readsAdoConnectionForms()
{
    QFETCH(QString, text);
    QFETCH(bool, useFile);
    QFETCH(QString, fileName);
    QFETCH(QString, stored);
    const TAdoConnectionText split = SplitAdoConnection(text);
    QCOMPARE(split.UseFile, useFile);
    QCOMPARE(split.FileName, fileName);
    // Joining must restore a plain connection string exactly, while a file name comes back in its
    // tidied form.
    QCOMPARE(JoinAdoConnection(split), stored);
}

QTEST_MAIN(TstConnectionStrings)
#include "tst_connectionstrings.moc"
