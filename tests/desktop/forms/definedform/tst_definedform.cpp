/*
 * Runs form documents, written as XML text, through the dialog service against a small SQLite
 * database that is built anew for each test. Run hands a document to the service; when the form is
 * shown as a dialog, the driver's OnForm callback plays the user, filling frames and returning
 * true for OK or false for Cancel. Afterwards the tests compare the result list, the remembered
 * state, the messages and the number of times the form was put to the user. Documents in window
 * mode bypass the driver and open inside a main window that the test has to create first.
 */
#include "support/FormTestKit.h"
#include "support/DbTestKit.h"
#include "desktop/forms/definedform/AlignSplitter.h"
#include "desktop/forms/definedform/ControlBuilders.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "core/forms/document/FormVocabulary.h"
#include "desktop/forms/frames/CheckListBox.h"
#include "desktop/forms/frames/ComboBox.h"
#include "desktop/forms/frames/InputFrames.h"
#include "desktop/forms/frames/RichEditor.h"
#include "core/common/UserUtil.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/db/StatementRunner.h"
#include "core/common/db/TaskService.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "desktop/shell/Main.h"
#include "support/ShellTestMain.h"
#include "desktop/shell/dialogset/DialogSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

// Form documents run through the dialog service on a SQLite database: the result
// list of a multi-page form, validation page by page with confirmation, remembered
// choices, window mode, the running layout and documents that cannot be built.
class TstDefinedForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void multiPageFormGivesItsResultList();
    void okValidatesPageByPageThenConfirms();
    void reopeningRestoresChoices();
    void dialogWithoutOrHiddenPages_data();
    void dialogWithoutOrHiddenPages();
    void windowModeOpensAnMdiWindow_data();
    void windowModeOpensAnMdiWindow();
    void windowKeepsItsStateStoreAfterTheCallerWent();
    void runningLayoutCarriesAcrossPages();
    void badDocumentsStopCleanly_data();
    void badDocumentsStopCleanly();
    void handlerFailureIsShownAndTheFormStaysOpen();
    void storedDocumentOpensAsFormOrForEditing();

private:
    bool Run(const QString& document, TParamList* results, std::shared_ptr<QStringList> store = nullptr);
    // These three are made in init in this order and taken down in reverse by cleanup.
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TDialogSet> Set;
    std::unique_ptr<TFormDriver> Driver;
    QString Alias = QStringLiteral("FORMDB");
};

namespace {

// Counts the status tasks that are open.
class TTaskCounter : public TTaskService {
public:
    // Back at 0 only if each task begun was also ended, including when building the form throws.
    int Level = 0;
    void SetStatusText(const QString&, bool) override {}
    void BeginTask(int, const QString&) override { ++Level; }
    void StepTask(int, const QString&) override {}
    void EndTask(const QString&) override { --Level; }
};

class TMonitor : public TSqlMonitor {
public:
    QStringList Lines;
    void AppendSql(const QString& sql) override { Lines.append(sql); }
};

// A frame whose check fails the first time: a handler that raises while the form is open.
class TFailingFrame : public TFrame {
    Q_OBJECT
public:
    using TFrame::TFrame;
    // Raised after the comparison, so check number 0 throws and later ones return the empty text,
    // which lets the form be accepted.
    int Checks = 0;
    QString GetCheckValidString()
    {
        if (Checks++ == 0)
            throw Exception(QStringLiteral("检查失败了"));
        return QString();
    }
};

// Frames are found by class name plus a running number that counts across pages and includes the
// nameless edit: FmComboBox0, FmRadioGroup1, FmRichEditor2 (nameless), FmCheckListBox3,
// FmRichEditor4 (备注) and FmRichEditor5 (口令). Inserting an element shifts the numbers the tests
// use.
const QString MultiPage = QStringLiteral(R"X(<查询参数 标题="员工查询" 名称="root">
 <基本 标题="基本(&amp;B)">
  <组合框 名称="部门" 标题="部门(&amp;D)" 排序="0">
   <枚举 值="全部" 附加值="0"/>
   <条目 值="select NAME, ID from DEPT order by ID"/>
  </组合框>
  <单选框 名称="性别" 标题="性别" 列数="2" 索引号="1"><枚举 值="男" 附加值="1"/><枚举 值="女" 附加值="2"/></单选框>
  <编辑框 标题="无名"/>
 </基本>
 <条件 标题="条件">
  <复选框 名称="城市" 标题="城市"><语句 值="select NAME, ID from CITY"/></复选框>
  <编辑框 名称="备注" 标题="备注" 接收回车="1"/>
  <编辑框 名称="口令" 标题="口令" 密码="1"/>
 </条件>
</查询参数>)X");

// Gives null when there is no such frame, and the callers use the result unchecked, so a changed
// document shows up as a crash.
template <class F>
F* FrameNamed(QWidget& form, const QString& objectName)
{
    return form.findChild<F*>(objectName);
}

} // namespace

void TstDefinedForm::initTestCase()
{
    InstallDefinedFormRunner();
    InstallInputFrames();
    // Binds the time element to the failing frame for the whole run, so a document containing 时间
    // gets a frame whose first check throws.
    RegisterControlKind<TFailingFrame>(FormWord::Time, QStringLiteral("TFailingFrame"),
                                       [](TFmDefinedForm& form, const TFormElement& element) {
                                           BuildFrame<TFailingFrame>(form, element, [](TFailingFrame&) {});
                                       });
}

// Runs before each test and each data row. The doubled quote in the last city is SQL escaping for
// O'Neil, a name that tests quoting later on.
void TstDefinedForm::init()
{
    Folder = std::make_unique<TDbTestFolder>();
    const QString file = Folder->Path(QStringLiteral("form.sqlite"));
    for (const char* sql : {"create table DEPT (ID integer, NAME varchar(20))",
                            "insert into DEPT values (1, '销售部'), (2, '财务部'), (3, '研发部')",
                            "create table CITY (ID integer, NAME varchar(20))",
                            "insert into CITY values (10, '北京'), (20, '上海'), (30, 'O''Neil')",
                            "create table USERS (NAME varchar(20), PASS varchar(20))",
                            "insert into USERS values ('admin', 'pw1')"})
        QVERIFY(ExecSqlite(file, QString::fromUtf8(sql)));
    // The alias name stays the same from test to test while the file behind it is new each time.
    AddSqliteAlias(Alias, file);
    Set = std::make_unique<TDialogSet>();
    DialogSet = Set.get();
    Driver = std::make_unique<TFormDriver>();
}

// The global is cleared before its object goes, and the folder goes last because the database file
// is in it. A test may already have reset Set; a second reset does nothing.
void TstDefinedForm::cleanup()
{
    Driver.reset();
    DialogSet = nullptr;
    Set.reset();
    Folder.reset();
}

// Passes the document on as a list of lines and hands the caller's share of the state store over
// to the service.
bool TstDefinedForm::Run(const QString& document, TParamList* results, std::shared_ptr<QStringList> store)
{
    return Set->RunDefinedForm(Alias, document.split(QLatin1Char('\n')), results, std::move(store));
}

void TstDefinedForm::multiPageFormGivesItsResultList()
{
    Driver->OnForm = [](TFmDefinedForm& form) {
        // The final line end is left on purpose: the result has carriage return and line feed
        // between the lines and none after the last.
        FrameNamed<TFmRichEditor>(form, QStringLiteral("FmRichEditor4"))->RichEdit1()->setPlainText("第一行\n第二行\n");
        FrameNamed<TFmRichEditor>(form, QStringLiteral("FmRichEditor5"))->Edit1()->setText(QStringLiteral("pw1"));
        return true;
    };
    // An entry from before the run, which must be gone afterwards: OK replaces the list and does
    // not add to it.
    TParamList results{{QStringLiteral("old:1"), 1}};
    QVERIFY(Run(MultiPage, &results));
    // Choices give their text and their attached value, the radio group its index as well: index 1
    // is the second item, 女, with value 2. The cities start ticked, so all three appear, as quoted
    // SQL text and as a plain list of values, in the order of the check list and not the 10, 20,
    // 30 in which they were inserted. The nameless edit gives no entry.
    QCOMPARE(DumpResults(results), QStringList({
        "dialog.部门.string:全部 #1",
        "dialog.部门.value:0 #3",
        "dialog.性别.string:女 #1",
        "dialog.性别.value:2 #3",
        "dialog.性别.index:1 #3",
        "dialog.城市.string:'O''Neil','北京','上海' #1",
        "dialog.城市.value:30,10,20 #3",
        "dialog.备注.string:第一行\r\n第二行 #1",
        "dialog.口令.string:pw1 #1 secret",
    }));
    QCOMPARE(Driver->FormQuestions, 1);
    QVERIFY(Driver->Messages.isEmpty());

    // The password is never kept: not in the state, not in a task's stored
    // parameters, not in the statement the SQL monitor shows; it is bound instead.
    QVERIFY(!Set->FormState->join(u'\n').contains(QLatin1String("pw1")));
    QVERIFY(!EncodeOneLineList(results).contains(QLatin1String("pw1")));
    TMonitor monitor;
    SetSqlMonitor(&monitor);
    TQuery query;
    query.SetDatabaseName(Alias);
    RunQueryWithMacros(&query, QStringLiteral("select NAME from USERS where PASS = '$$dialog.口令.string'"), &results,
                       false, true, false, QString());
    // Taken out before the checks below, since a failing check leaves the function and the local
    // monitor would be gone while still registered.
    SetSqlMonitor(nullptr);
    QCOMPARE(query.RecordCount(), 1);
    QCOMPARE(query.Fields(0)->AsString(), QStringLiteral("admin"));
    // The quotes around the macro disappear with it, since a parameter mark inside quotes would be
    // plain text. The password is the ninth entry of the result list.
    QCOMPARE(monitor.Lines, QStringList{"select NAME from USERS where PASS = :9"});
}

void TstDefinedForm::okValidatesPageByPageThenConfirms()
{
    const QString document = QStringLiteral(R"X(<f 标题="确认表单" 提交确认="1">
 <一><组合框 名称="甲"><枚举 值="a"/></组合框></一>
 <二><编辑框 名称="说明" 标题="说明(&amp;S)" 允许空="0"/></二>
</f>)X");
    int confirmations = 0;
    // Only the confirmation is counted, because the left side ends the test for other messages.
    // The first confirmation gives 1 > 1 and is declined, the second gives 2 > 1 and is accepted.
    Driver->OnMessage = [&](const QString& text) {
        return text != QStringLiteral("确认提交吗?") || ++confirmations > 1;
    };
    Driver->OnForm = [this](TFmDefinedForm& form) {
        auto* text = FrameNamed<TFmRichEditor>(form, QStringLiteral("FmRichEditor1"));
        // The count already includes the present call. Call 1 presses OK on the empty text and
        // gets the warning, call 2 fills it in but the confirmation is declined, and call 3 goes
        // through. Returning false cancels the form, which makes the check on Run fail.
        if (Driver->FormQuestions == 2) {
            // The warning switched to the failing frame's page and focused its edit.
            if (form.PageControl()->currentIndex() != 1 || form.focusWidget() != text->Edit1())
                return false;
            text->Edit1()->setText(QStringLiteral("好"));
        }
        return true;
    };
    TParamList results;
    QVERIFY(Run(document, &results));
    QCOMPARE(Driver->FormQuestions, 3);
    // The warning names the field by its title without the accelerator part, 说明 and not 说明(&S).
    QCOMPARE(Driver->Messages, QStringList({"警告: 属性 [说明] 不能为空.", "确认: 确认提交吗?", "确认: 确认提交吗?"}));
    // An item without an attached value gives 0.
    QCOMPARE(DumpResults(results), QStringList({"dialog.甲.string:a #1", "dialog.甲.value:0 #3", "dialog.说明.string:好 #1"}));
}

void TstDefinedForm::reopeningRestoresChoices()
{
    auto store = std::make_shared<QStringList>();
    Driver->OnForm = [](TFmDefinedForm& form) {
        // The fixed item comes first and the three departments follow by ID, so index 3 is 研发部.
        FrameNamed<TFmComboBox>(form, QStringLiteral("FmComboBox0"))->ComboBox1()->setCurrentIndex(3);
        QListWidget* cities = FrameNamed<TFmCheckListBox>(form, QStringLiteral("FmCheckListBox3"))->CheckListBox1();
        // The third city in list order is 上海.
        cities->item(2)->setCheckState(Qt::Unchecked);
        FrameNamed<TFmRichEditor>(form, QStringLiteral("FmRichEditor4"))->RichEdit1()->setPlainText("记住");
        form.PageControl()->setCurrentIndex(1);
        return true;
    };
    QVERIFY(Run(MultiPage, nullptr, store));
    // Each key is the class name followed by the form's title or the element's name; the form's
    // own entry keeps the page index. The check list stores tick, value and name for each city,
    // separated by carriage returns, so the unticked 上海 starts with 0.
    QCOMPARE(*store, QStringList({
        "TFmDefinedForm员工查询=1",
        "TFmComboBox部门=研发部",
        "TFmRadioGroup性别=女",
        "TFmCheckListBox城市=1|30|O'Neil\r1|10|北京\r0|20|上海",
        "TFmRichEditor备注=记住",
    }));

    // The next run shows them again; Cancel leaves the results alone and still keeps
    // the state, where a text emptied loses its entry.
    QStringList seen;
    Driver->OnForm = [&seen](TFmDefinedForm& form) {
        seen.append(QString::number(form.PageControl()->currentIndex()));
        seen.append(FrameNamed<TFmComboBox>(form, QStringLiteral("FmComboBox0"))->ComboBox1()->currentText());
        seen.append(FrameNamed<TFmCheckListBox>(form, QStringLiteral("FmCheckListBox3"))->GetStatus());
        auto* memo = FrameNamed<TFmRichEditor>(form, QStringLiteral("FmRichEditor4"))->RichEdit1();
        seen.append(memo->toPlainText());
        memo->clear();
        return false;
    };
    TParamList results{{QStringLiteral("keep:1"), 1}};
    QVERIFY(!Run(MultiPage, &results, store));
    QCOMPARE(seen, QStringList({"1", "研发部", "1|30|O'Neil\r1|10|北京\r0|20|上海", "记住"}));
    QCOMPARE(DumpResults(results), QStringList{"keep:1 #1"});
    // The five entries less the one for the emptied text.
    QCOMPARE(store->size(), 4);
    QVERIFY(!store->join(u'\n').contains(QLatin1String("TFmRichEditor")));

    // A form that keeps no state reads and writes none.
    Driver->OnForm = [](TFmDefinedForm& form) {
        // The store still says 研发部, so seeing the first item proves that it was not read.
        return FrameNamed<TFmComboBox>(form, QStringLiteral("FmComboBox0"))->ComboBox1()->currentText() == u"全部";
    };
    QString forgetful = MultiPage;
    // The title stays the same, so the stored entries would match if the form did look them up.
    forgetful.replace(QStringLiteral("名称=\"root\""), QStringLiteral("保存状态=\"0\""));
    const QStringList before = *store;
    QVERIFY(Run(forgetful, nullptr, store));
    QCOMPARE(*store, before);
}

void TstDefinedForm::dialogWithoutOrHiddenPages_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("pagesVisible");
    QTest::addColumn<QStringList>("results");
    // A root without pages still opens as a dialog with an OK button and gives an empty result
    // list.
    QTest::newRow("no page") << "<空/>" << true << QStringList();
    QTest::newRow("hidden pages still give results")
        << R"(<f><p 标题="{hide}"><组合框 名称="x"><枚举 值="v" 附加值="5"/></组合框></p><q/></f>)" << false
        << QStringList({"dialog.x.string:v #1", "dialog.x.value:5 #3"});
}

void TstDefinedForm::dialogWithoutOrHiddenPages()
{
    QFETCH(QString, document);
    QFETCH(bool, pagesVisible);
    QFETCH(QStringList, results);
    // Starts as the opposite of what is expected, so the comparison fails if the callback never
    // runs.
    bool visible = !pagesVisible;
    Driver->OnForm = [&](TFmDefinedForm& form) {
        // isHidden tells whether the control itself was hidden, whatever the state of the windows
        // around it.
        visible = !form.PageControl()->isHidden();
        return form.findChild<QPushButton*>(QStringLiteral("OkBtn")) != nullptr;
    };
    TParamList got;
    QVERIFY(Run(document, &got));
    QCOMPARE(visible, pagesVisible);
    QCOMPARE(DumpResults(got), results);
}

void TstDefinedForm::windowModeOpensAnMdiWindow_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("tabs");
    // With a single page there is no page control and the frame sits directly on the form; a
    // second page, even an empty one, brings the tabs.
    QTest::newRow("one page: controls on the window")
        << R"(<f 标题="浏览" 对话框="0"><p><组合框 名称="x"><枚举 值="v"/></组合框></p></f>)" << false;
    QTest::newRow("two pages: tabs") << R"(<f 标题="浏览" 对话框="0"><p><组合框 名称="x"/></p><q/></f>)" << true;
}

void TstDefinedForm::windowModeOpensAnMdiWindow()
{
    QFETCH(QString, document);
    QFETCH(bool, tabs);
    // Has to exist before Run, because the form window opens in its MDI area.
    TFmMain main;
    main.show();
    // A window returns at once without an answer, so Run gives false although nothing went wrong.
    QVERIFY(!Run(document, nullptr));
    const QList<QMdiSubWindow*> windows = main.MDIClient()->subWindowList();
    QCOMPARE(windows.size(), 1);
    auto* form = qobject_cast<TFmDefinedForm*>(windows.first()->widget());
    QVERIFY(form);
    QVERIFY(form->IsWindowMode());
    QVERIFY(form->isVisible());
    QCOMPARE(Driver->FormQuestions, 0);
    QVERIFY(!form->findChild<QPushButton*>(QStringLiteral("OkBtn")));
    QCOMPARE(form->PageControl() != nullptr, tabs);
    auto* frame = form->findChild<TFmComboBox*>(QStringLiteral("FmComboBox0"));
    QVERIFY(frame);
    QCOMPARE(frame->parentWidget() == form, !tabs);
    QVERIFY(frame->isVisible());
    windows.first()->close();
    // Closing only schedules the deletion. No event loop is running here, so the pending deletes
    // are delivered by hand before the window list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.MDIClient()->subWindowList().isEmpty());
}

void TstDefinedForm::windowKeepsItsStateStoreAfterTheCallerWent()
{
    TFmMain main;
    main.show();
    auto store = std::make_shared<QStringList>();
    // Watches the store without keeping it alive, so it shows whether the window still holds a
    // share.
    const std::weak_ptr<QStringList> watch = store;
    QVERIFY(!Run(R"(<f 标题="浏览" 对话框="0"><p><组合框 名称="x"><枚举 值="v"/></组合框></p><q/></f>)", nullptr,
                 store));
    store.reset();
    Set.reset();  // the caller and the service are gone; the window is not
    DialogSet = nullptr;
    QVERIFY(!watch.expired());
    QStringList written;
    main.MDIClient()->subWindowList().first()->close();
    // The lock lives only inside this if; a longer one would keep the store alive and spoil the
    // last check. Had the store already gone, written would stay empty and the comparison would
    // fail.
    if (const auto held = watch.lock())
        written = *held;
    QCOMPARE(written, QStringList({"TFmDefinedForm浏览=0", "TFmComboBoxx=v"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window held the last share, so the store goes when the window is deleted.
    QVERIFY(watch.expired());
}

void TstDefinedForm::runningLayoutCarriesAcrossPages()
{
    // Aligned frames ignore their own position: 左 40 on the first and 上 30 on the second have no
    // effect. An unaligned frame takes the running position unless it names its own, so the edit
    // with 左 7 stands at 7,121. That does not move the running left, and the frame on the second
    // page still starts at 201,121.
    const QString document = QStringLiteral(R"(<f 标题="布局">
 <一>
  <组合框 排列="3" 宽="200" 左="40" 分隔条="1"/>
  <单选框 排列="1" 高="120" 上="30"/>
  <组合框/>
  <编辑框 左="7"/>
 </一>
 <二><复选框/></二>
</f>)");
    QStringList seen;
    // Positions are read while the form is up, because a dialog is gone once Run returns.
    // Cancelling is enough, as no results are wanted.
    Driver->OnForm = [&seen](TFmDefinedForm& form) {
        const auto at = [&](const char* name) {
            // A missing widget gives an empty text, which then fails the comparison with a
            // readable difference.
            const QWidget* w = form.findChild<QWidget*>(QLatin1String(name));
            return w ? QStringLiteral("%1 %2,%3").arg(QLatin1String(name)).arg(w->x()).arg(w->y()) : QString();
        };
        seen = QStringList({at("FmComboBox0"), at("FmRadioGroup1"), at("FmComboBox2"), at("FmRichEditor3"),
                            at("FmCheckListBox4")});
        seen.append(QStringLiteral("next %1,%2").arg(form.NextLeft()).arg(form.NextTop()));
        seen.append(QStringLiteral("splitters %1").arg(form.findChildren<TAlignSplitter*>().size()));
        return false;
    };
    QVERIFY(!Run(document, nullptr));
    // A left-aligned frame 200 wide moves the running left to 201, a top-aligned one
    // 120 high the running top to 121 (top ones stack before left ones).
    QCOMPARE(seen, QStringList({"FmComboBox0 0,120", "FmRadioGroup1 0,0", "FmComboBox2 201,121",
                                "FmRichEditor3 7,121", "FmCheckListBox4 201,121", "next 201,121", "splitters 1"}));
}

void TstDefinedForm::badDocumentsStopCleanly_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("error");   // empty: the form runs
    // The bad attribute is on the second element, so building stops after a first frame is already
    // there. An attribute that is present but empty is an error, not a missing one that takes a
    // default.
    QTest::newRow("bad Boolean") << R"(<f><p><组合框 名称="a"/><编辑框 密码=""/></p></f>)"
                                 << "元素 [编辑框] 的属性 [密码]: '' 不是有效的布尔值.";
    QTest::newRow("missing required attribute") << R"(<f><p><组合框><条目/></组合框></p></f>)"
                                                << "元素 [条目] 缺少属性 [值].";
    QTest::newRow("empty tab style") << R"(<f 页样式=""><p/></f>)" << "元素 [f] 的属性 [页样式]: '' 不是有效的整数值.";
    QTest::newRow("statement that fails") << R"(<f><p><单选框><条目 值="select * from NOSUCH"/></单选框></p></f>)"
                                          << "NOSUCH";
    QTest::newRow("not XML") << "<f><p></f>" << "窗体文档不是合法的XML文档";
    // An element the vocabulary knows but nothing can build is refused with a message, while a
    // wholly unknown one, as in the last row, is passed over.
    QTest::newRow("kind not built yet") << R"(<f><p><树 名称="t"><x 树="select 1"/></树></p></f>)"
                                        << "[窗体控件 树] 暂不可用";
    QTest::newRow("unknown element is skipped") << R"(<f><p><按钮 名称="b"/></p></f>)" << "";
}

void TstDefinedForm::badDocumentsStopCleanly()
{
    QFETCH(QString, document);
    QFETCH(QString, error);
    TTaskCounter tasks;
    SetTaskService(&tasks);
    // The service keeps a pointer to the local counter, and a failing check returns early, so a
    // guard unregisters it on each way out. It is declared after the counter and therefore runs
    // before the counter is destroyed.
    const auto unset = qScopeGuard([] { SetTaskService(nullptr); });
    QString message;
    TParamList results{{QStringLiteral("keep:1"), 1}};
    try {
        QVERIFY(Run(document, &results));
    } catch (const Exception& e) {
        message = e.Message();
    }
    QVERIFY2(error.isEmpty() ? message.isEmpty() : message.contains(error), qPrintable(message));
    // Tasks begun before the exception must have been ended while it passed through.
    QCOMPARE(tasks.Level, 0);
    QCOMPARE(Driver->FormQuestions, error.isEmpty() ? 1 : 0);
    // A form that ran clears the old entry and, having no known controls, adds none; a failed one
    // leaves the caller's list as it was.
    QCOMPARE(results.isEmpty(), error.isEmpty());
    // A dialog whose building failed must be destroyed, not left among the top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TFmDefinedForm*>(w));
}

void TstDefinedForm::handlerFailureIsShownAndTheFormStaysOpen()
{
    Driver->OnForm = [](TFmDefinedForm&) { return true; };
    TParamList results;
    QVERIFY(Run(R"(<f><p><时间 名称="t"/><组合框 名称="c"><枚举 值="v"/></组合框></p></f>)", &results));
    // The first OK meets the throwing check, which is shown as a message, and the form is put to
    // the user again; the second check passes.
    QCOMPARE(Driver->FormQuestions, 2);
    QCOMPARE(Driver->Messages, QStringList{"错误: 检查失败了"});
    QCOMPARE(DumpResults(results), QStringList({"dialog.c.string:v #1", "dialog.c.value:0 #3"}));

    // A window whose building fails half-way stays open with what was built.
    TFmMain main;
    main.show();
    // Here the exception does reach the caller: the radio group's column count is no number, after
    // the combo box has already been built.
    QVERIFY_THROWS_EXCEPTION(Exception, Run(R"(<f 对话框="0"><p><组合框 名称="a"/><单选框 列数="x"/></p></f>)", nullptr));
    const QList<QMdiSubWindow*> windows = main.MDIClient()->subWindowList();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first()->widget()->findChildren<TFrame*>().size(), 1);
}

void TstDefinedForm::storedDocumentOpensAsFormOrForEditing()
{
    const QByteArray stored = QStringLiteral(R"(<f 标题="存储"><p><组合框 名称="x"/></p></f>)").toUtf8();
    // A wrong title cancels the form, which makes the check below fail.
    Driver->OnForm = [](TFmDefinedForm& form) { return form.windowTitle() == u"存储"; };
    TParamList results;
    QVERIFY(OpenFormDocument(stored, Alias, QStringLiteral("FORMDB\\盘\\存储.FRM"), false, &results));
    // A combo box without items gives an empty text and no value entry.
    QCOMPARE(DumpResults(results), QStringList{"dialog.x.string: #1"});
    // Edit mode, and an empty document, go to the XML designer, which is not there yet.
    for (const QByteArray& content : {stored, QByteArray()}) {
        // The comparison with stored doubles as the edit flag: true for the stored document, false
        // for the empty one, which must end up at the designer even so.
        try {
            OpenFormDocument(content, Alias, QStringLiteral("FORMDB\\盘\\存储.FRM"), content == stored, nullptr);
            QFAIL("opened without a designer");
        } catch (const Exception& e) {
            QVERIFY(e.Message().contains(QStringLiteral("暂不可用")));
        }
    }
    // Only the first call showed a form; the two designer requests stopped before that.
    QCOMPARE(Driver->FormQuestions, 1);
}

QM_SHELL_TEST_MAIN(TstDefinedForm)
#include "tst_definedform.moc"
