// Calls of outside library functions from query documents: the shapes of the
// argument list, the policy that allows or refuses a call, and real calls into a
// small shared library built with the tests, one function per shape.
#include "core/query/librarycalls/CallPrototype.h"
#include "core/query/librarycalls/LibraryCallPolicy.h"
#include "core/query/librarycalls/QueryLibraryCalls.h"
#include "core/query/ParseQuery.h"
#include "core/query/services/LibraryCalls.h"
#include "support/DbTestKit.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"
#include "support/QueryTestKit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The tests work at three depths. ClassifyCallPrototype is asked directly how it reads an argument
// list, TLibraryCallPolicy is asked which file a library name stands for, and the rest run whole
// query documents. Those documents are judged by the macro entries the run leaves behind and,
// through CallLog(), by the lines the C functions wrote about their arguments. A function without
// a result, such as f_none, shows itself only in the log.
class TstLibraryCalls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so a row starts with a new F and without a log left by the row before.
    void init();
    void cleanup();
    void shapesOfArgumentLists_data();
    void shapesOfArgumentLists();
    void libraryNamesAndPolicy_data();
    void libraryNamesAndPolicy();
    void everyShapeCallsItsFunction_data();
    void everyShapeCallsItsFunction();
    void queryDocumentCallsWhenEnabled();
    void refusedAndFailingCallsStoreNothing_data();
    void refusedAndFailingCallsStoreNothing();
    void buffersAreCutAndGuarded();

private:
    // Runs one type "5" macro in a query document; gives its entries as "text/type".
    QStringList RunMacro(const QString& value, const QString& list, const QString& outputFolder = QString());
    // Gives the lines the C functions have written since init() removed the log, decoded from GBK.
    QStringList CallLog() const;

    std::unique_ptr<TEmpDatabase> F;
    // Holds the log outside the database folder in F. The directory lives as long as the test
    // object, so LogPath stays valid while F is replaced between rows.
    QTemporaryDir LogDir;
    QString LogPath;
};

void TstLibraryCalls::initTestCase()
{
    // Installed once for the whole run and taken out again in cleanupTestCase(). The policy tests
    // don't go through it, but the macros of type "5" do.
    InstallLibraryCalls();
    LogPath = LogDir.filePath(QStringLiteral("calls.log"));
    // The C library looks the variable up with getenv at each logged call and writes nothing when
    // it is unset, so it has to be set before the first call. QFile::encodeName gives the path in
    // the form fopen expects.
    qputenv("QM_CALLS_LOG", QFile::encodeName(LogPath));
}

void TstLibraryCalls::cleanupTestCase()
{
    SetLibraryCalls(nullptr);
}

void TstLibraryCalls::init()
{
    F = std::make_unique<TEmpDatabase>();
    QVERIFY(F->Db.IsReady());
    // Calls are switched on here for all rows; the row "disabled" of
    // refusedAndFailingCallsStoreNothing() turns them off again for itself.
    F->Folder.SetOption(QStringLiteral("Gen"), QStringLiteral("LibraryCalls"), QStringLiteral("1"));
    F->Folder.SetOption(QStringLiteral("Gen"), QStringLiteral("LibraryFolder"), QStringLiteral(QM_CALLS_FOLDER));
    // The C side opens the log for appending, so lines of an earlier row would otherwise be
    // compared with this row's. Removing a file that is not there does no harm, as the result is
    // ignored.
    QFile::remove(LogPath);
}

void TstLibraryCalls::cleanup()
{
    F.reset();
}

QStringList TstLibraryCalls::RunMacro(const QString& value, const QString& list, const QString& outputFolder)
{
    TParseQuery query(QStringLiteral("DB"));
    query.OutputFolder = outputFolder;
    // The macro 旧 comes first and gives the entry "macro.旧:x/1". It shows that a call adds its
    // entries behind those already there, and it is the entry that a buffer of the same name
    // replaces. Callers that want the call's result therefore look at index 1.
    query.DocumentLines = {QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select count(*) as N from EMP")}},
                                         QStringLiteral("<宏>") + MacroItem(QStringLiteral("0"), QStringLiteral("旧"), QStringLiteral("'x'"))
                                             + MacroItem(QStringLiteral("5"), QStringLiteral("结果"), value, list)
                                             + QStringLiteral("</宏>"))};
    query.Execute();
    QStringList entries;
    for (const TMacroEntry& e : query.Params().Entries())
        entries << QStringLiteral("%1/%2").arg(e.Text).arg(e.Type);
    return entries;
}

QStringList TstLibraryCalls::CallLog() const
{
    QFile file(LogPath);
    // A missing file is the normal case when the called function doesn't log, as with f_add or
    // f_hello. It gives an empty list, which the rows for those functions expect.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each log line ends with a line feed, so splitting leaves an empty part after the last one;
    // SkipEmptyParts drops it.
    return GbkToUnicode(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TstLibraryCalls::shapesOfArgumentLists_data()
{
    // The same list is given twice: "names" as the document writes it and "values" after
    // parameters have been filled in. They differ in just one row, which shows what each is used
    // for.
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("values");
    // The number of the shape, with 0 for a list that is not supported. The same numbers name the
    // rows of everyShapeCallsItsFunction_data(), where the matching C function can be seen.
    QTest::addColumn<int>("shape");
    QTest::addColumn<QStringList>("arguments");  // kind letter (i, t, b) and text
    QTest::addColumn<QString>("buffer");
    QTest::newRow("empty") << "" << "" << 1 << QStringList() << "";
    QTest::newRow("blank") << "  " << "  " << 1 << QStringList() << "";
    QTest::newRow("integer") << "%7" << "%7" << 2 << QStringList{"i7"} << "";
    QTest::newRow("text") << "@abc" << "@abc" << 3 << QStringList{"tabc"} << "";
    QTest::newRow("quoted comma") << "@'a,b'" << "@'a,b'" << 3 << QStringList{"ta,b"} << "";
    QTest::newRow("two items") << "@x, %3" << "@x, %3" << 4 << QStringList{"tx", "i3"} << "";
    QTest::newRow("lone % returns text") << "%" << "%" << 5 << QStringList() << "";
    QTest::newRow("lone @ returns integer") << "@" << "@" << 6 << QStringList() << "";
    QTest::newRow("buffer") << "%,@@out,%10" << "%,@@out,%10" << 7 << QStringList{"bout", "i10"} << "out";
    // The text handed to the function comes from the expanded list (值), while the name of the
    // buffer's entry stays as written ($$m). Taking both from one list would make the entry's name
    // change with the parameter's value.
    QTest::newRow("buffer named before expansion") << "%,@@$$m,%10" << "%,@@值,%10" << 7 << QStringList{"b值", "i10"} << "$$m";
    QTest::newRow("two texts") << "x,@a,@b" << "x,@a,@b" << 8 << QStringList{"ta", "tb"} << "";
    // Has as many items as "two texts" and "buffer", yet gives shape 12 instead of 8 or 7: with
    // three items the markers tell the shapes apart. With six items they don't, as "count decides,
    // not markers" shows.
    QTest::newRow("two integers") << "x,%1,%2" << "x,%1,%2" << 12 << QStringList{"i1", "i2"} << "";
    QTest::newRow("first item unused") << "随便,%1,%2" << "随便,%1,%2" << 12 << QStringList{"i1", "i2"} << "";
    QTest::newRow("four") << "x,@s,@@buf,%4" << "x,@s,@@buf,%4" << 9 << QStringList{"ts", "bbuf", "i4"} << "buf";
    QTest::newRow("five") << "x,@a,@b,@@buf,%5" << "x,@a,@b,@@buf,%5" << 10 << QStringList{"ta", "tb", "bbuf", "i5"} << "buf";
    QTest::newRow("six") << "x,@a,@b,%3,@@buf,%6" << "x,@a,@b,%3,@@buf,%6" << 11
                         << QStringList{"ta", "tb", "i3", "bbuf", "i6"} << "buf";
    QTest::newRow("count decides, not markers") << "x,%a,%b,%3,%%buf,@6" << "x,%a,%b,%3,%%buf,@6" << 11
                                                << QStringList{"ta", "tb", "i3", "bbuf", "i6"} << "buf";
    QTest::newRow("single item without marker") << "5" << "5" << 0 << QStringList() << "";
    QTest::newRow("seven items") << "1,2,3,4,5,6,7" << "1,2,3,4,5,6,7" << 0 << QStringList() << "";
    // Only the first @ is taken as the marker here; the second stays in the text, giving "@name".
    // The @@ marks a buffer only inside a longer list.
    QTest::newRow("lone @@name is a text") << "@@name" << "@@name" << 3 << QStringList{"t@name"} << "";
}

void TstLibraryCalls::shapesOfArgumentLists()
{
    QFETCH(QString, names);
    QFETCH(QString, values);
    const TCallPrototype p = ClassifyCallPrototype(names, values);
    QTEST(p.Shape, "shape");
    QStringList arguments;
    // Kinds and Values run in parallel. Each argument becomes one string, such as "i7" for the
    // integer 7, so a mismatch shows kind and text together. A kind that is neither Integer nor
    // Text is written as "b".
    for (int i = 0; i < p.Kinds.size(); ++i)
        arguments << QLatin1String(p.Kinds[i] == TArgKind::Integer ? "i" : p.Kinds[i] == TArgKind::Text ? "t" : "b") + p.Values[i];
    QTEST(arguments, "arguments");
    QTEST(p.BufferName, "buffer");
}

void TstLibraryCalls::libraryNamesAndPolicy_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("allow");
    // The enum is passed through an int column, which needs no metatype registration; the test
    // casts it back to TLibraryCallRun.
    const int W = int(TLibraryCallRun::Watched), T = int(TLibraryCallRun::Scheduled), Web = int(TLibraryCallRun::Web);
    QTest::addColumn<int>("run");       // TLibraryCallRun
    QTest::addColumn<bool>("runAllowed");  // [TSK] or [Web] LibraryCalls
    QTest::addColumn<QString>("expected");  // file name, or the start of the message
    QTest::newRow("dll maps to lib.so") << "x.dll" << "F" << "" << W << false << "libx.so";
    QTest::newRow("DLL in capitals") << "Calc.DLL" << "F" << "" << W << false << "libCalc.so";
    QTest::newRow("bare name") << "x" << "F" << "" << W << false << "libx.so";
    QTest::newRow("so name stays") << "libx.so" << "F" << "" << W << false << "libx.so";
    // Rows that expect a refusal give the start of the message instead of a file name. Any path is
    // refused, absolute or relative, in Unix or Windows form, and so is ".." without a separator.
    QTest::newRow("absolute path") << "/usr/lib/libc.so.6" << "F" << "" << W << false << "函数库[/usr/lib/libc.so.6]只能是";
    QTest::newRow("relative path") << "../x.dll" << "F" << "" << W << false << "函数库[../x.dll]只能是";
    QTest::newRow("windows path") << "C:\\x.dll" << "F" << "" << W << false << "函数库[C:\\x.dll]只能是";
    QTest::newRow("dot dot") << ".." << "F" << "" << W << false << "函数库[..]只能是";
    // The allow-list separates its entries by semicolons, each written as library|function, with *
    // for any function. An empty list, as in the rows above, lets any function through. The entry
    // "y" also covers "y.dll" in the next row.
    QTest::newRow("allowed function") << "x.dll" << "F" << "x.dll|F;y|*" << W << false << "libx.so";
    QTest::newRow("allowed library") << "y.dll" << "G" << "x.dll|F;y|*" << W << false << "liby.so";
    QTest::newRow("function not allowed") << "x.dll" << "G" << "x.dll|F;y|*" << W << false << "函数库[x.dll]的函数[G]不在";
    QTest::newRow("task run refused") << "x.dll" << "F" << "" << T << false << "计划任务中不允许";
    QTest::newRow("task run allowed") << "x.dll" << "F" << "" << T << true << "libx.so";
    QTest::newRow("web run refused") << "x.dll" << "F" << "" << Web << false << "网页中不允许";
    QTest::newRow("web run allowed") << "x.dll" << "F" << "" << Web << true << "libx.so";
    QTest::newRow("web run keeps the allow-list") << "x.dll" << "G" << "x.dll|F" << Web << true << "函数库[x.dll]的函数[G]不在";
}

void TstLibraryCalls::libraryNamesAndPolicy()
{
    QFETCH(QString, library);
    QFETCH(QString, function);
    QFETCH(QString, allow);
    QFETCH(int, run);
    QFETCH(bool, runAllowed);
    QFETCH(QString, expected);
    F->Folder.SetOption(QStringLiteral("Gen"), QStringLiteral("LibraryAllow"), allow);
    const QString flag = runAllowed ? QStringLiteral("1") : QStringLiteral("0");
    // Only the section that belongs to the run gets the row's flag; the other stays at "0". A
    // policy that read the wrong section would then refuse the rows that expect permission. A
    // watched run has both at "0" and still passes.
    F->Folder.SetOption(QStringLiteral("TSK"), QStringLiteral("LibraryCalls"), run == int(TLibraryCallRun::Scheduled) ? flag : QStringLiteral("0"));
    F->Folder.SetOption(QStringLiteral("Web"), QStringLiteral("LibraryCalls"), run == int(TLibraryCallRun::Web) ? flag : QStringLiteral("0"));
    // Built after the options are written, since it takes its rules from the settings.
    const TLibraryCallPolicy policy = TLibraryCallPolicy::FromSettings();
    try {
        const QString file = policy.CheckedLibraryFile(library, function, TLibraryCallRun(run));
        // One column serves both outcomes. If a row that expects a refusal got through, its
        // message text behind the folder would not match the file; if a permitted row threw, the
        // message would not start with a file name.
        QCOMPARE(file, QStringLiteral(QM_CALLS_FOLDER "/") + expected);
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(expected), qPrintable(e.Message()));
    }
}

void TstLibraryCalls::everyShapeCallsItsFunction_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("entries");  // after the document's own "macro.旧:x/1"
    QTest::addColumn<QStringList>("log");
    // The rows are named after the shape numbers. A result gives an entry macro.结果, with type 1
    // for a text and 3 for an integer; a buffer gives a further entry under its own name, behind
    // the result.
    QTest::newRow("1") << "qmcalls.dll|f_none" << "" << QStringList() << QStringList{"none()"};
    QTest::newRow("2") << "qmcalls.dll|f_int" << "%-7" << QStringList() << QStringList{"int(-7)"};
    QTest::newRow("3") << "qmcalls.dll|f_text" << "@'a,b'" << QStringList() << QStringList{"text(a,b)"};
    QTest::newRow("4") << "qmcalls.dll|f_text_int" << "@甲, %3" << QStringList() << QStringList{"text_int(甲,3)"};
    QTest::newRow("5") << "qmcalls.dll|f_hello" << "%" << QStringList{"macro.结果:你好/1"} << QStringList();
    QTest::newRow("6") << "qmcalls.dll|f_answer" << "@" << QStringList{"macro.结果:42/3"} << QStringList();
    // The buffer starts with its own name, "out", as its text. f_buffer appends "+10" and returns
    // the new length, 6.
    QTest::newRow("7") << "qmcalls.dll|f_buffer" << "%,@@out,%10" << QStringList{"macro.结果:6/3", "macro.out:out+10/1"}
                       << QStringList();
    // f_two_texts returns 100 times the first length plus the second, so "ab" and "c" give 201.
    // Swapped arguments would give 102.
    QTest::newRow("8") << "qmcalls.dll|f_two_texts" << "x,@ab,@c" << QStringList{"macro.结果:201/3"}
                       << QStringList{"two_texts(ab,c)"};
    QTest::newRow("12") << "qmcalls.dll|f_add" << "x,%40,%2" << QStringList{"macro.结果:42/3"} << QStringList();
    QTest::newRow("9") << "qmcalls.dll|f_text_buffer" << "x,@s,@@b,%4" << QStringList{"macro.结果:8/3", "macro.b:s|b|4/1"}
                       << QStringList();
    QTest::newRow("10") << "qmcalls.dll|f_texts_buffer" << "x,@s,@t,@@b,%5"
                        << QStringList{"macro.结果:15/3", "macro.b:s|t|b|5/1"} << QStringList();
    // f_texts_int_buffer returns i + n, here 3 + 6 = 9, and joins its arguments with bars, so the
    // buffer's text shows the order in which they arrived.
    QTest::newRow("11") << "qmcalls.dll|f_texts_int_buffer" << "x,@s,@t,%3,@@b,%6"
                        << QStringList{"macro.结果:9/3", "macro.b:s|t|3|b|6/1"} << QStringList();
    // The expected entries stand in the test function, because the first entry, which the other
    // rows keep, changes in this one.
    QTest::newRow("result replaces an entry in place") << "qmcalls.dll|f_buffer" << "%,@@旧,%1"
                                                        << QStringList() << QStringList();
}

void TstLibraryCalls::everyShapeCallsItsFunction()
{
    QFETCH(QString, value);
    QFETCH(QString, list);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, log);
    const QStringList got = RunMacro(value, list);
    if (QTest::currentDataTag() == QLatin1String("result replaces an entry in place")) {
        // The buffer starts as 旧, the name in the list and not the value "x" of the entry. 旧 takes
        // two bytes in GBK and "+1" two more, hence the result 4. The new text takes the old
        // entry's place in front of the result.
        QCOMPARE(got, (QStringList{"macro.旧:旧+1/1", "macro.结果:4/3"}));
        return;
    }
    // The entry of the first macro must come through unchanged, with the call's own entries behind
    // it.
    QCOMPARE(got, QStringList{"macro.旧:x/1"} + entries);
    QCOMPARE(CallLog(), log);
}

// A value computed by the library reaches the statement of the document.
void TstLibraryCalls::queryDocumentCallsWhenEnabled()
{
    const QString document = QueryDocument(
        {{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP where ID = &macro.id")}},
        QStringLiteral("<宏>") + MacroItem(QStringLiteral("5"), QStringLiteral("id"), QStringLiteral("qmcalls.dll|f_add"), QStringLiteral("x,%1,%2"))
            + QStringLiteral("</宏>"));
    QCOMPARE(F->Run(document), (QStringList{"NAME", "王五"}));  // ID 1 + 2
}

void TstLibraryCalls::refusedAndFailingCallsStoreNothing_data()
{
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<QString>("message");  // a part of it
    QTest::newRow("disabled") << "0" << "qmcalls.dll|f_answer" << "@" << "" << "调用外部函数没有启用";
    QTest::newRow("named by a path") << "1" << QM_CALLS_FOLDER "/libqmcalls.so|f_answer" << "@" << "" << "不能带路径";
    // A non-empty output folder is what makes this a scheduled run. [Gen] LibraryCalls is on, but
    // that alone does not permit calls there.
    QTest::newRow("scheduled run") << "1" << "qmcalls.dll|f_answer" << "@" << "DB\\盘\\输出" << "计划任务中不允许";
    QTest::newRow("unsupported list") << "1" << "qmcalls.dll|f_answer" << "5" << "" << "函数原型[5]不被支持.";
    QTest::newRow("seven items") << "1" << "qmcalls.dll|f_answer" << "1,2,3,4,5,6,7" << "" << "函数原型[1,2,3,4,5,6,7]不被支持.";
    QTest::newRow("missing library") << "1" << "nothere.dll|f" << "" << "" << "无法装入函数库[nothere.dll]";
    // The file exists, unlike in the row above, but the loader can't take it; both cases give the
    // same message.
    QTest::newRow("not a shared object") << "1" << "junk.dll|f" << "" << "" << "无法装入函数库[junk.dll]";
    QTest::newRow("missing function") << "1" << "qmcalls.dll|f_nothing" << "" << "" << "函数库[qmcalls.dll]中找不到函数[f_nothing]";
    QTest::newRow("integer that is none") << "1" << "qmcalls.dll|f_int" << "%abc" << "" << "'abc' 不是有效的整数值.";
}

void TstLibraryCalls::refusedAndFailingCallsStoreNothing()
{
    QFETCH(QString, enabled);
    QFETCH(QString, value);
    QFETCH(QString, list);
    QFETCH(QString, outputFolder);
    QFETCH(QString, message);
    F->Folder.SetOption(QStringLiteral("Gen"), QStringLiteral("LibraryCalls"), enabled);
    // A text file under a library's name is no shared object.
    const QString junkFolder = F->Folder.MakeFolder(QStringLiteral("ext"));
    QFile junk(junkFolder + QStringLiteral("/libjunk.so"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    // Only this row looks in the junk folder; the others keep the folder with the real test
    // library, so that they fail for their own reason.
    if (value.startsWith(QLatin1String("junk")))
        F->Folder.SetOption(QStringLiteral("Gen"), QStringLiteral("LibraryFolder"), junkFolder);
    // Declared outside the try block, because its parameters are looked at after the exception.
    TParseQuery query(QStringLiteral("DB"));
    query.OutputFolder = outputFolder;
    // Unlike in RunMacro(), the call is the only macro, so an empty parameter list afterwards
    // proves that it stored nothing.
    query.DocumentLines = {QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select count(*) as N from EMP")}},
                                         QStringLiteral("<宏>") + MacroItem(QStringLiteral("5"), QStringLiteral("结果"), value, list)
                                             + QStringLiteral("</宏>"))};
    try {
        query.Execute();
        QFAIL("the call went through");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }
    QVERIFY(query.Params().IsEmpty());
}

void TstLibraryCalls::buffersAreCutAndGuarded()
{
    // An initial text longer than the buffer is cut to 254 bytes (no double-byte
    // character split), and the function appends within the buffer.
    const QString longText = QString(300, QLatin1Char('a'));
    // The text already fills the 254 bytes, so f_buffer has 254 - 254 = 0 bytes left to append to
    // and returns 254.
    QStringList got = RunMacro(QStringLiteral("qmcalls.dll|f_buffer"), QStringLiteral("%,@@") + longText + QStringLiteral(",%1"));
    QCOMPARE(got.at(1), QStringLiteral("macro.结果:254/3"));
    const QString chinese = QString(200, QChar(0x4e2d));  // 400 bytes in GBK
    got = RunMacro(QStringLiteral("qmcalls.dll|f_buffer"), QStringLiteral("%,@@") + chinese + QStringLiteral(",%1"));
    QCOMPARE(got.at(1), QStringLiteral("macro.结果:254/3"));  // 127 characters; "+1" no longer fits
    // A function writing past the buffer is caught by the guard bytes.
    try {
        // f_overflow writes as many bytes as its integer says, so 300 goes past the end of the
        // buffer. The call itself returns normally; the error has to come from the check after it.
        RunMacro(QStringLiteral("qmcalls.dll|f_overflow"), QStringLiteral("%,@@x,%300"));
        QFAIL("the overflow went unnoticed");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("缓冲区")), qPrintable(e.Message()));
    }
}

// No window is opened, so an application object without a GUI is enough. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstLibraryCalls)
#include "tst_librarycalls.moc"
