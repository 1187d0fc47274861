/*
 * Checks helpers that turn fonts, pairs, item lists and passwords into single texts and read them
 * back, along with the list cache and the check of item names. Round trips stand beside exact
 * encoded texts, because a round trip alone would still pass if writing and reading changed
 * together. Broken input must leave the caller's object as it was. The scrambler takes its key
 * from an argument or from the global OptionSet, which one test sets and clears again.
 */
#include "core/common/Scrambler.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/UserUtil.h"
#include "platform/base/Exception.h"
#include "core/common/settings/OptionSet.h"
#include "support/TestProgramFolder.h"
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Font texts, pairs, one-line list texts, the list cache, the name check and the
// password scrambler.
class TstUserUtil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fontTextRoundTrip();
    void malformedFontTextLeavesTheFont_data();
    void malformedFontTextLeavesTheFont();
    void pairs_data();
    void pairs();
    void captionSuffix();
    void helpTopicFile();
    void oneLineListRoundTrip_data();
    void oneLineListRoundTrip();
    void oneLineListEncodedForm();
    void cutOneLineListIsAClearError_data();
    void cutOneLineListIsAClearError();
    void listCache();
    void checkItemName_data();
    void checkItemName();
    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void scrambleTakesTheKeyFromTheSetting();
    void scrambledFormIsTextSafe();
};

// A font is written as ten items with commas between them. Only Bold is set on the first font, and
// it shows up as the 1 in fourth place.
void TstUserUtil::fontTextRoundTrip()
{
    TFontSpec font;
    font.Bold = true;
    QCOMPARE(FontToString(font), QStringLiteral("宋体,9,0,1,0,0,0,134,-12,0"));
    TFontSpec other;
    other.Name = QStringLiteral("Arial");
    other.Size = 12;
    // The colour lies 8 above the smallest 32-bit integer, so it has to be read back as a signed
    // number.
    other.Color = -2147483640;
    other.Italic = other.Underline = other.StrikeOut = true;
    other.Charset = 0;
    other.Height = -16;
    other.Pitch = 2;
    TFontSpec read;
    QVERIFY(StringToFont(read, FontToString(other)));
    QCOMPARE(read, other);
    // The target still holds the values of the other font, so this also shows that reading sets
    // the fields anew and leaves no flag behind.
    QVERIFY(StringToFont(read, FontToString(font)));
    QCOMPARE(read, font);
}

// The text must split into exactly ten items and the numeric ones must be numbers; otherwise it is
// refused as a whole.
void TstUserUtil::malformedFontTextLeavesTheFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("nine items") << "宋体,9,0,1,0,0,0,134,-12";
    QTest::newRow("eleven items") << "宋体,9,0,1,0,0,0,134,-12,0,1";
    // There is no escape for a comma in a name: it splits the name in two and makes eleven items.
    QTest::newRow("name with comma") << "A,B,9,0,1,0,0,0,134,-12,0";
    QTest::newRow("size no number") << "宋体,x,0,1,0,0,0,134,-12,0";
    QTest::newRow("height no number") << "宋体,9,0,1,0,0,0,134,,0";
    QTest::newRow("garbage") << ",,,,,,,,,";
}

void TstUserUtil::malformedFontTextLeavesTheFont()
{
    QFETCH(QString, text);
    TFontSpec font;
    // With a name other than the default, a reset to defaults would be noticed as well as a
    // half-read font.
    font.Name = QStringLiteral("黑体");
    const TFontSpec before = font;
    QVERIFY(!StringToFont(font, text));
    QCOMPARE(font, before);
}

// The first equals sign divides name and value and later ones belong to the value, so Server=abc=d
// gives abc=d. Both sides are trimmed.
void TstUserUtil::pairs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("server") << "Server=abc=d" << "Server" << "abc=d";
    // A line without an equals sign has an empty name, and its whole trimmed text is the value.
    QTest::newRow("no equals") << " just a line " << "" << "just a line";
    QTest::newRow("trimmed") << "\t名称 =  值 \r" << "名称" << "值";
}

void TstUserUtil::pairs()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(NameOfPair(text), name);
    QCOMPARE(ValueOfPair(text), value);
}

void TstUserUtil::captionSuffix()
{
    QCOMPARE(StripCaptionSuffix(QStringLiteral("数据浏览 - [表1]")), QStringLiteral("数据浏览"));
    QCOMPARE(StripCaptionSuffix(QStringLiteral("数据浏览")), QStringLiteral("数据浏览"));
    // The cut is made at the first suffix, so both bracketed parts go.
    QCOMPARE(StripCaptionSuffix(QStringLiteral("a - [b] - [c]")), QStringLiteral("a"));
}

void TstUserUtil::helpTopicFile()
{
    // The program folder is set up before the call, since the expected path lies below it. The
    // topic name gets its subfolders and the ending .htm.
    TTestProgramFolder folder;
    QCOMPARE(HelpTopicFile(QStringLiteral("DBExplore")), folder.File(QStringLiteral("Help/HTML/DBExplore.htm")));
}

void TstUserUtil::oneLineListRoundTrip_data()
{
    QTest::addColumn<TStringItems>("items");
    QTest::newRow("empty list") << TStringItems{};
    // A list with one empty item must stay different from an empty list. It is written as the
    // object mark and 0, while the empty list is an empty text.
    QTest::newRow("one empty item") << TStringItems{{QString(), 0}};
    QTest::newRow("params") << TStringItems{{QStringLiteral("开始日期:2024-01-01"), 9}, {QStringLiteral("部门:销售"), 1}};
    // The pair, the lone CR and the lone LF each come back as they were, and the object number may
    // be negative.
    QTest::newRow("CR LF kept") << TStringItems{{QStringLiteral("a\r\nb\rc\nd"), -5}};
    QTest::newRow("empty items between") << TStringItems{{QStringLiteral("a"), 1}, {QString(), 0}, {QStringLiteral("c"), 3}};
    QTest::newRow("large objects") << TStringItems{{QStringLiteral("x"), INT_MIN}, {QStringLiteral("y"), INT_MAX}};
}

void TstUserUtil::oneLineListRoundTrip()
{
    QFETCH(TStringItems, items);
    // The old item must be gone afterwards, also when the decoded list is empty.
    TStringItems decoded{{QStringLiteral("old"), 1}};
    DecodeOneLineList(EncodeOneLineList(items), decoded);
    QCOMPARE(decoded, items);
}

// Fixes the written form: the text, the object mark with the number, and the item mark between two
// items but not after the last.
void TstUserUtil::oneLineListEncodedForm()
{
    QCOMPARE(EncodeOneLineList({{QStringLiteral("开始日期:2024-01-01"), 9}, {QStringLiteral("部门:销售"), 1}}),
             QStringLiteral("开始日期:2024-01-01&??OB9&??ET部门:销售&??OB1"));
    QCOMPARE(EncodeOneLineList({{QString(), 0}}), QStringLiteral("&??OB0"));
    // Only the CR is replaced by a mark; the LF stays a real line break in the encoded text.
    QCOMPARE(EncodeOneLineList({{QStringLiteral("a\r\nb"), 1}}), QStringLiteral("a&??RE\nb&??OB1"));
    QCOMPARE(EncodeOneLineList({}), QString());
    // A secret (a password typed into a form) is never written out.
    QCOMPARE(EncodeOneLineList({{QStringLiteral("dialog.p.string:s3cret"), 1, true}, {QStringLiteral("a:1"), 3}}),
             QStringLiteral("a:1&??OB3"));
    // An item text holding the item mark comes back as two items.
    TStringItems items;
    DecodeOneLineList(EncodeOneLineList({{QStringLiteral("a&??ETb"), 2}}), items);
    QCOMPARE(items, (TStringItems{{QStringLiteral("a"), 0}, {QStringLiteral("b"), 2}}));
    // An item without the object mark gets object 0.
    DecodeOneLineList(QStringLiteral("plain"), items);
    QCOMPARE(items, (TStringItems{{QStringLiteral("plain"), 0}}));
}

// Wherever a text is cut or damaged, what follows an object mark is no longer a number, and that
// is what raises the error.
void TstUserUtil::cutOneLineListIsAClearError_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cut after mark") << "a&??OB9&??ETb&??OB";
    QTest::newRow("cut in the mark") << "a&??OB9&??ETb&??OB1&??E";
    // What follows the first object mark begins with y, so the good number after the second mark
    // does not save the item.
    QTest::newRow("object mark inside item") << "x&??OBy&??OB1";
    QTest::newRow("not a number") << "a&??OB九";
}

void TstUserUtil::cutOneLineListIsAClearError()
{
    QFETCH(QString, text);
    TStringItems items{{QStringLiteral("before"), 7}};
    try {
        DecodeOneLineList(text, items);
        // Reached only when decoding raised nothing, so a damaged text that is silently accepted
        // fails the test.
        QFAIL("no exception");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("不是一个有效的整数")), qPrintable(e.Message()));
    }
    // In the cut rows the first item can still be read, yet it must not reach the caller: the list
    // keeps its old content after the error.
    QCOMPARE(items, (TStringItems{{QStringLiteral("before"), 7}}));
}

// The key is a path compared without regard to case. Three spellings of one path meet the same
// entry.
void TstUserUtil::listCache()
{
    TListCache cache;
    TStringItems list;
    QVERIFY(!LoadCachedList(cache, list, QStringLiteral("DB\\磁盘\\form.FRM")));
    StoreCachedList(cache, {{QStringLiteral("a:1"), 3}}, QStringLiteral("DB\\磁盘\\form.FRM"));
    // The second list is dropped, because the key is already there: the size stays 1 and the load
    // below gives a:1 and not b:2.
    StoreCachedList(cache, {{QStringLiteral("b:2"), 1}}, QStringLiteral("db\\磁盘\\FORM.frm"));
    QCOMPARE(cache.Size(), 1);
    QVERIFY(LoadCachedList(cache, list, QStringLiteral("Db\\磁盘\\Form.Frm")));
    QCOMPARE(list, (TStringItems{{QStringLiteral("a:1"), 3}}));
}

// Refused are the characters that have a meaning in paths, control characters, and the names that
// are empty or exactly one or two dots.
void TstUserUtil::checkItemName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "报表1.QRY" << true;
    // The check goes by characters, so a backslash value among the bytes of a GBK code does not
    // matter.
    QTest::newRow("gbk trail backslash") << "區域乗億倉" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("three dots is a name") << "..." << true;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("asterisk") << "a*" << false;
    QTest::newRow("question") << "a?" << false;
    QTest::newRow("double quote") << "a\"" << false;
    QTest::newRow("less") << "a<" << false;
    QTest::newRow("greater") << "a>" << false;
    QTest::newRow("bar") << "a|b" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("DEL") << "a\x7F" << false;
    // The name is put together from parts, because a plain C string literal would end at the NUL
    // and the row would test just "a".
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false;
    QTest::newRow("blank inside") << "a b" << true;
}

void TstUserUtil::checkItemName()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    try {
        ::CheckItemName(name);
        // Reached when the check let the name pass, which is right only for rows marked valid.
        QVERIFY(valid);
    } catch (const Exception& e) {
        QVERIFY(!valid);
        // The message quotes the name as it was given, control characters included.
        QCOMPARE(e.Message(), QStringLiteral("名称 [") + name + QStringLiteral("] 非法."));
    }
}

void TstUserUtil::scrambleRoundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << "";
    QTest::newRow("one byte") << "x";
    QTest::newRow("ascii") << "secret-Passw0rd";
    QTest::newRow("chinese") << "密码口令";
    QTest::newRow("NUL inside") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    // A plain password may begin like a stored form. It must still be scrambled and must not be
    // mistaken for one.
    QTest::newRow("looks like a stored form") << "QMS1:abc";
    QTest::newRow("long") << QString(1000, QLatin1Char('z'));
}

// ScrambleText works in both directions: it scrambles a plain text, and it turns a text stored
// under the same key back into the plain one.
void TstUserUtil::scrambleRoundTrip()
{
    QFETCH(QString, plain);
    const QString key = QString::fromLatin1(ScramblerKey);
    const QString stored = ScrambleText(plain, key);
    QCOMPARE(ScrambleText(stored, key), plain);
    // An empty password stays empty and gets no stored form, so the checks below, which expect a
    // changed text, do not apply to it.
    if (plain.isEmpty()) {
        QVERIFY(stored.isEmpty());
        return;
    }
    QVERIFY(stored != plain);
    QVERIFY(IsScrambledText(stored, key));
    QCOMPARE(UnscrambleStored(stored, key), plain);
    QCOMPARE(UnscrambleStored(ScrambleToStored(plain, key), key), plain);
    // Under another key the stored form is no stored form.
    QVERIFY(!IsScrambledText(stored, QStringLiteral("another key")));
    // A wrong key is reported as an error instead of giving back a garbled password.
    QVERIFY_THROWS_EXCEPTION(Exception, UnscrambleStored(stored, QStringLiteral("another key")));
}

// Goes through the sources of the key in turn: no store, a store without the entry, an entry with
// a key, and an empty entry.
void TstUserUtil::scrambleTakesTheKeyFromTheSetting()
{
    QCOMPARE(ScramblerKeySetting(), QString::fromLatin1(ScramblerKey));  // no store: built-in
    QTemporaryDir dir;
    TOptionSet store(dir.filePath(QStringLiteral("Config.ini")));
    OptionSet = &store;
    QCOMPARE(ScramblerKeySetting(), QString::fromLatin1(ScramblerKey));  // absent: built-in
    // Without a key argument the setting decides. The next line proves which key was used by
    // naming it outright.
    const QString builtIn = ScrambleText(QStringLiteral("口令"));
    QCOMPARE(UnscrambleStored(builtIn, QString::fromLatin1(ScramblerKey)), QStringLiteral("口令"));
    store.WriteString(QStringLiteral("DB"), QStringLiteral("ScrambleKey"), QStringLiteral("本机专用的密钥"));
    QCOMPARE(ScramblerKeySetting(), QStringLiteral("本机专用的密钥"));
    const QString local = ScrambleText(QStringLiteral("口令"));
    QCOMPARE(ScrambleText(local), QStringLiteral("口令"));
    QCOMPARE(UnscrambleStored(local, QStringLiteral("本机专用的密钥")), QStringLiteral("口令"));
    // A text stored under the local key is not recognised under the built-in one, so changing the
    // setting makes texts stored earlier unreadable.
    QVERIFY(!IsScrambledText(local, QString::fromLatin1(ScramblerKey)));
    store.WriteString(QStringLiteral("DB"), QStringLiteral("ScrambleKey"), QString());
    QCOMPARE(ScramblerKeySetting(), QString::fromLatin1(ScramblerKey));  // empty: built-in
    OptionSet = nullptr;
}

void TstUserUtil::scrambledFormIsTextSafe()
{
    const QString key = QString::fromLatin1(ScramblerKey);
    auto* random = QRandomGenerator::global();
    // Random texts of 1 to 39 characters. The codes run from 1 to 0xD7FE, since the upper bound is
    // left out, which keeps NUL and half surrogate pairs out of the input.
    for (int round = 0; round < 200; ++round) {
        QString plain;
        const int length = int(random->bounded(1, 40));
        for (int i = 0; i < length; ++i)
            plain += QChar(char16_t(random->bounded(1, 0xD7FF)));
        const QString stored = ScrambleText(plain, key);
        // The stored form keeps to the codes 0x21 to 0x7E, printable ASCII without the blank, so
        // trimming or a change of code page cannot alter it.
        for (const QChar c : stored)
            QVERIFY(c.unicode() > 0x20 && c.unicode() < 0x7F);
        QCOMPARE(ScrambleText(stored, key), plain);
    }
    // Two scramblings of one password differ (a fresh nonce each time).
    QVERIFY(ScrambleToStored(QStringLiteral("x"), key) != ScrambleToStored(QStringLiteral("x"), key));
}

QTEST_GUILESS_MAIN(TstUserUtil)
#include "tst_UserUtil.moc"
