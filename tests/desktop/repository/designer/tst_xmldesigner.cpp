/*
 * Drives the XML designer window as a user would, on an sqlite repository, and checks the tree,
 * the value grid, the messages and the stored documents. Tests address tree nodes by their child
 * indexes and grid rows by attribute name; the grid shows the selected element, so a selection has
 * to come before SetRow. Commands such as insert and clone move the selection themselves, and
 * later steps build on that. Where a command would ask the user, a TScriptedAnswers or TFormDriver
 * object made beforehand gives the answer and records what was shown.
 */
#include "desktop/repository/designer/InstallXMLDesigner.h"
#include "desktop/repository/designer/XMLDesigner.h"
#include "support/RepositoryTestKit.h"
#include "support/FormTestKit.h"
#include "support/RepositoryDialogStub.h"
#include "support/ScriptedAnswers.h"
#include "desktop/common/ui/MsgBox.h"

#include "core/common/db/DocumentStore.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"
#include "core/repository/designercore/XmlText.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "desktop/forms/frames/InputFrames.h"
#include "desktop/forms/frames/CheckListBox.h"
#include "desktop/forms/timeframe/TimeSelector.h"
#include "desktop/forms/timeframe/TimeSelectorKind.h"
#include "desktop/forms/treeframes/TreeFrames.h"
#include "desktop/forms/treeframes/TreeListSelector.h"
#include "desktop/forms/treeframes/TreeViewer.h"

#include <QFile>
#include <QPointer>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

// The designer window on a real repository: documents from templates, element
// commands, validation stopping commands, saving byte for byte, closing, and the
// task parameters taken from the query's form.
class TestXmlDesigner : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newQueryIsSavedAsExpected();
    void documentsComeBackByteForByte_data();
    void documentsComeBackByteForByte();
    void brokenDocumentsOpenTheTemplate();
    void cloneRenamesOnlyInForms();
    void dragMovesAmongSiblings();
    void deleteAndClear();
    void closeAsksAndCancelKeepsTheWindow();
    void taskParamsComeFromTheQueryForm();
    void formMadeWithElementCommandsRuns();
    void oldDocumentsKeepWhatTheDesignerDoesNotKnow();
    void previewNamesWhatTheDocumentStillNeeds();

private:
    // Owns the repository that FOpen and the global document store point into.
    std::unique_ptr<TRepositoryTestDatabases> FDatabases;
    std::unique_ptr<TDialogSet> FSet;
    // Not owned; it is valid from init until cleanup resets FDatabases.
    TOpenRepository* FOpen = nullptr;
    // The path prefix of the test documents: database, then disk, with a closing backslash, so a
    // file name can be added directly.
    QString FDisk;
};

namespace {

// Follows child indexes from the root: an empty path is the root, {2, 3} the fourth child of its
// third child. Each index must exist, since nothing here checks for a missing child. A path names
// a position, so after an insert or a move it may lead to another element.
QTreeWidgetItem* Node(TFmXMLDesigner& w, const QList<int>& path)
{
    QTreeWidgetItem* node = w.TreeView()->topLevelItem(0);
    for (int i : path)
        node = node->child(i);
    return node;
}

// Reads the current item back, so a selection that did not take effect is reported here and not by
// some later step on the wrong element.
void Select(TFmXMLDesigner& w, const QList<int>& path)
{
    w.TreeView()->setCurrentItem(Node(w, path));
    QCOMPARE(w.TreeView()->currentItem(), Node(w, path));
}

// Takes the value as the grid shows it, for example 浮点数, and not the code that is stored. When the
// element has no such row the check returns before anything is written.
void SetRow(TFmXMLDesigner& w, const QString& key, const QString& value)
{
    QVERIFY2(w.SelectRow(key), qPrintable(key));
    w.SetCurrentRowValue(value);
}

// Direct children only, in tree order; grandchildren are compared by a call of their own.
QStringList Captions(QTreeWidgetItem* node)
{
    QStringList list;
    for (int i = 0; i < node->childCount(); ++i)
        list << node->child(i)->text(0);
    return list;
}

// A file that cannot be opened gives a null string, which then differs from the document it is
// compared with.
QString Fixture(const QString& name)
{
    QFile f(QStringLiteral(QM_DESIGNER_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Reads through the global document store and not through the window, so it shows what was really
// saved. A path that was never stored raises an exception.
QByteArray Stored(const QString& path)
{
    QByteArray bytes;
    LoadDocumentStream(bytes, path);
    return bytes;
}

// The repository dialog the user cancels.
class TCancelledDialog : public TRepositoryDialogStub {
public:
    // Returning false means that the user chose no file, so a save that needed a path cannot go
    // on.
    bool ShowModal() override
    {
        ++Shown;
        return false;
    }
    // Static because the factory makes a new dialog for each request; the test sets it back to 0
    // before counting.
    static inline int Shown = 0;
};

} // namespace

// Each test gets an empty repository and a new dialog set. The global pointers are set before the
// installers run and before any window is made.
void TestXmlDesigner::init()
{
    FDatabases = std::make_unique<TRepositoryTestDatabases>();
    FOpen = &FDatabases->Open(QStringLiteral("sqlite"));
    SetDocumentStore(&FOpen->Store);
    FSet = std::make_unique<TDialogSet>();
    DialogSet = FSet.get();
    InstallXMLDesigner();
    InstallDefinedFormRunner();
    InstallInputFrames();
    InstallTreeFrames();
    InstallTimeSelector();
    FDisk = QStringLiteral("DB\\") + DiskC + QStringLiteral("\\");
}

// Each global is cleared before the object it points to is destroyed; the databases go last
// because the store lies inside them.
void TestXmlDesigner::cleanup()
{
    DialogSet = nullptr;
    FSet.reset();
    SetDocumentStore(nullptr);
    FDatabases.reset();
}

// Builds a query from the template with commands only and compares the saved text with a file kept
// beside the tests.
void TestXmlDesigner::newQueryIsSavedAsExpected()
{
    TFmXMLDesigner w;
    const QString path = FDisk + QStringLiteral("新.QRY");
    w.LoadDocument(QStringLiteral("DB"), {}, path);  // empty: the template
    QCOMPARE(w.GetHelpTopic(), QStringLiteral("QRYDesigner"));
    QCOMPARE(w.windowTitle(), QStringLiteral("XML设计器 - [新.QRY]"));
    QCOMPARE(Node(w, {})->text(0), QStringLiteral("查询 {地区 $$macro.地区 的客户}"));
    QVERIFY(Node(w, {})->isExpanded());
    // The grid has one row for each attribute of the selected element, here the root of the
    // template.
    QCOMPARE(w.ValueEditorGrid()->rowCount(), 16);
    QCOMPARE(w.ValueEditorGrid()->item(1, 1)->text(), QStringLiteral("是"));  // 数据集 "1"

    Select(w, {2});  // 列: one kind of item, inserted without asking, after the template's
    w.InsertItem();
    const QStringList columns{"项目 {客户编号}", "项目 {客户名称}", "项目 {订单数}"};
    QCOMPARE(Captions(Node(w, {2})), columns + QStringList{"项目 {列}"});
    // Emptied on purpose: the next command must check the selected element before it does anything
    // else.
    SetRow(w, QStringLiteral("名称"), QString());
    try {
        w.InsertItem();
        QFAIL("inserted past an empty required value");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("属性 [名称] 不能为空."));
    }
    // Three items of the template and the one inserted before; the refused command added nothing.
    QCOMPARE(Node(w, {2})->childCount(), 4);
    SetRow(w, QStringLiteral("名称"), QStringLiteral("金额"));
    SetRow(w, QStringLiteral("标题"), QStringLiteral("金额"));
    SetRow(w, QStringLiteral("类型"), QStringLiteral("浮点数"));
    SetRow(w, QStringLiteral("值"), QStringLiteral("sum(AMOUNT)"));
    // The caption follows the grid edits at once, without a save or a new selection.
    QCOMPARE(Node(w, {2, 3})->text(0), QStringLiteral("项目 {金额}"));
    w.InsertItem();  // a leaf: the new item goes beside it
    // The selected item holds no children, so the fifth one went into its parent.
    QCOMPARE(Node(w, {2})->childCount(), 5);
    Select(w, {1});
    w.InsertItem();
    SetRow(w, QStringLiteral("名称"), QStringLiteral("年"));
    SetRow(w, QStringLiteral("类型"), QStringLiteral("日期时间"));
    SetRow(w, QStringLiteral("值"), QStringLiteral("yyyy"));
    QVERIFY(w.Modified);
    w.SaveMethod();
    QVERIFY(!w.Modified);
    // With this variable set, the output just produced becomes the expected file, and the
    // comparison below then holds by construction. A real check needs it unset.
    if (qEnvironmentVariableIsSet("QM_WRITE_FIXTURES")) {
        QFile out(QStringLiteral(QM_DESIGNER_FIXTURES "/new-query.QRY"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(Stored(path));
    }
    // Compared as text, so that a failure shows readable characters.
    QCOMPARE(QString::fromUtf8(Stored(path)), Fixture(QStringLiteral("new-query.QRY")));
}

// The two encodings a stored document is tried in; the name also goes into the XML declaration of
// the text.
void TestXmlDesigner::documentsComeBackByteForByte_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("GBK") << QStringLiteral("GBK");
    QTest::newRow("UTF-8") << QStringLiteral("UTF-8");
}

void TestXmlDesigner::documentsComeBackByteForByte()
{
    QFETCH(QString, encoding);
    // Has what a rewrite could easily change: CRLF line ends, tabs, a comment before the root,
    // attributes out of the usual order, escaped characters, an empty element and no line end
    // after the root.
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<!-- 注释 -->\r\n<查询 输出表模式=\"5\" 标题=\"甲&amp;乙\" 数据集=\"1\" 允许编辑=\"0\">\r\n"
        "\t<列 SQL前缀=\"select \">\r\n\t\t<项目 值=\"a &lt; b\" 名称=\"x\"/>\r\n\t</列>\r\n\t<宏/>\r\n</查询>").arg(encoding);
    // Writes the expected bytes in the encoding the document declares; a mismatch between the two
    // would make the window read wrong characters.
    const auto encode = [&](const QString& t) { return encoding == QStringLiteral("GBK") ? UnicodeToGbk(t) : t.toUtf8(); };
    const QString path = FDisk + QStringLiteral("旧.QRY");
    StoreDocumentStream(encode(text), path, false);
    QStringList lines;
    LoadDocumentLines(lines, path);
    TFmXMLDesigner w;
    w.LoadDocument(QStringLiteral("DB"), lines, path);
    QCOMPARE(Node(w, {})->text(0), QStringLiteral("查询 {甲&乙}"));
    // Row 0 is the first attribute in the document, so the grid keeps the document's order instead
    // of sorting.
    QCOMPARE(w.ValueEditorGrid()->item(0, 0)->text(), QStringLiteral("输出表模式"));
    // The stored code "5" is shown as the text of its choice.
    QCOMPARE(w.ValueEditorGrid()->item(0, 1)->text(), QStringLiteral("显示并追加"));
    // Saved without an edit first: loading and writing alone must not alter a byte.
    w.SaveDocument(false);
    QCOMPARE(Stored(path), encode(text));
    // An edit changes that one value and nothing around it.
    Select(w, {0, 0});
    SetRow(w, QStringLiteral("值"), QStringLiteral("中文值"));
    w.SaveDocument(false);
    // Replaces in a copy, because replace changes the string it is called on. The escaped text
    // occurs once, so the expected bytes differ in that one value, and the Chinese characters also
    // test the encoding on the way out.
    QCOMPARE(Stored(path), encode(QString(text).replace(QStringLiteral("a &lt; b"), QStringLiteral("中文值"))));
}

void TestXmlDesigner::brokenDocumentsOpenTheTemplate()
{
    // Made before the window loads anything, so that the error message goes to the driver instead
    // of waiting for a user.
    TFormDriver driver;
    TFmXMLDesigner w;
    // The extension is in small letters here: the task template is still found, and the help topic
    // below keeps the spelling of the path.
    w.LoadDocument(QStringLiteral("DB"), {QStringLiteral("这不是 XML")}, FDisk + QStringLiteral("坏.tsk"));
    QCOMPARE(driver.Messages.size(), 1);
    QVERIFY2(driver.Messages[0].contains(QStringLiteral("文档没有根元素.")), qPrintable(driver.Messages[0]));
    QCOMPARE(Node(w, {})->text(0), QStringLiteral("计划任务"));
    QCOMPARE(w.GetHelpTopic(), QStringLiteral("tskDesigner"));
    // Nothing is stored until the user saves.
    QCOMPARE(MessageOf([&] { Stored(FDisk + QStringLiteral("坏.tsk")); }).contains(QStringLiteral("没有找到")), true);
    // An element the schema does not know is shown with the default picture and
    // plain rows.
    TFmXMLDesigner other;
    other.LoadDocument(QStringLiteral("DB"), {QStringLiteral("<查询 标题=\"t\"><未知 x=\"1\"/></查询>")}, FDisk + QStringLiteral("q.QRY"));
    Select(other, {0});
    QCOMPARE(other.CurrentRowFlags(), 0);
    QCOMPARE(other.GetElementImageIndex(QStringLiteral("未知")), 118);
}

// In a form the copy needs a name of its own; in a query the repeated name stays.
void TestXmlDesigner::cloneRenamesOnlyInForms()
{
    const QStringList form{QStringLiteral("<窗体 标题=\"f\"><页 标题=\"p\"><编辑框 名称=\"edit\"/><组合框 名称=\"c\"><枚举 值=\"v\"/></组合框></页></窗体>")};
    TFmXMLDesigner w;
    w.LoadDocument(QStringLiteral("DB"), form, FDisk + QStringLiteral("f.FRM"));
    // The root is selected after loading, and a document can have only one root, so it cannot be
    // cloned.
    QVERIFY(!w.GetCloneNodeEnabled());
    Select(w, {0, 0});
    w.CloneNode();  // not the last: right after it
    QCOMPARE(Captions(Node(w, {0})), (QStringList{"编辑框 {edit}", "编辑框 {edit1}", "组合框 {c}"}));
    // The copy becomes the selected node, which decides where the insert below puts its element.
    QCOMPARE(w.TreeView()->currentItem(), Node(w, {0, 1}));
    TScriptedAnswers answers;
    // Answers the question about the kind of element by its text; the prompt's title is compared
    // afterwards.
    answers.Expect(QString(), TModalAnswer{true, 0, {{QStringLiteral("Text"), QStringLiteral("编辑框")}}});
    w.InsertItem();  // beside it (a leaf holds nothing), chosen among the kinds, named after the default "edit"
    QCOMPARE(answers.Asked.size(), 1);
    QVERIFY(answers.Asked[0].Title.endsWith(QStringLiteral(" - [新建]")));
    QCOMPARE(Captions(Node(w, {0})).last(), QStringLiteral("编辑框 {编辑框}"));  // 标题 before 名称
    // Read from the element because the caption shows the title. The names edit and edit1 are
    // taken, so the new one is edit2.
    QCOMPARE(QString::fromUtf8(NodeElement(Node(w, {0, 3})).attribute("名称").value()), QStringLiteral("edit2"));
    // The inserted box went to the end, index 3, so the combo box is still at index 2.
    Select(w, {0, 2});
    w.CloneNode();  // with its subtree
    // The copy takes index 3 and moves the inserted box to index 4.
    QCOMPARE(Captions(Node(w, {0})), (QStringList{"编辑框 {edit}", "编辑框 {edit1}", "组合框 {c}", "组合框 {c1}", "编辑框 {编辑框}"}));
    // The child came along with its value unchanged; only the copied control itself got a new
    // name.
    QCOMPARE(Captions(Node(w, {0, 3})), (QStringList{"枚举 {v}"}));
    Select(w, {0, 4});
    w.CloneNode();  // the last: appended
    QCOMPARE(Node(w, {0})->childCount(), 6);
    // The digit is added to the whole old name and not counted up: edit2 and 1 give edit21, where
    // edit3 might be expected.
    QCOMPARE(QString::fromUtf8(NodeElement(Node(w, {0, 5})).attribute("名称").value()), QStringLiteral("edit21"));  // the copy of edit2
    QCOMPARE(w.TreeView()->currentItem(), Node(w, {0, 5}));
    TFmXMLDesigner q;
    q.LoadDocument(QStringLiteral("DB"), {QStringLiteral("<查询><列><项目 名称=\"a\"/><项目 名称=\"b\"/></列></查询>")},
                   FDisk + QStringLiteral("q.QRY"));
    Select(q, {0, 0});
    q.CloneNode();
    QCOMPARE(Captions(Node(q, {0})), (QStringList{"项目 {a}", "项目 {a}", "项目 {b}"}));
}

// The dragged node is the selected one, so the handlers receive only the target.
void TestXmlDesigner::dragMovesAmongSiblings()
{
    TFmXMLDesigner w;
    w.LoadDocument(QStringLiteral("DB"),
                   {QStringLiteral("<查询><列><项目 名称=\"a\"/><项目 名称=\"b\"/><项目 名称=\"c\"/></列><排序><项目 名称=\"s\"/></排序></查询>")},
                   FDisk + QStringLiteral("q.QRY"));
    Select(w, {0, 0});
    QVERIFY(!w.FmTreeViewer1TreeViewDragOver(Node(w, {1, 0})));  // another parent
    QVERIFY(!w.FmTreeViewer1TreeViewDragOver(Node(w, {0, 0})));  // itself
    // The direction decides the side. Dropped before its target, a moving down onto b would stay
    // where it is, and no item could ever reach the last place; moving up it goes before the
    // target, so the first place can be reached too.
    w.FmTreeViewer1TreeViewDragDrop(Node(w, {0, 1}));              // down onto the next: after it
    QCOMPARE(Captions(Node(w, {0})), (QStringList{"项目 {b}", "项目 {a}", "项目 {c}"}));
    w.FmTreeViewer1TreeViewDragDrop(Node(w, {0, 2}));              // down onto the last
    QCOMPARE(Captions(Node(w, {0})), (QStringList{"项目 {b}", "项目 {c}", "项目 {a}"}));
    w.FmTreeViewer1TreeViewDragDrop(Node(w, {0, 0}));              // up: before it
    QCOMPARE(Captions(Node(w, {0})), (QStringList{"项目 {a}", "项目 {b}", "项目 {c}"}));
    // The selection stays on the moved item, which is why each drop above could go on with it.
    QCOMPARE(w.TreeView()->currentItem()->text(0), QStringLiteral("项目 {a}"));
    QVERIFY(w.Modified);
    // Looks at the document itself, since a move made only in the tree would be lost on saving.
    // The std::string makes this a comparison of text and not of pointers.
    QCOMPARE(w.Document().document_element().first_child().first_child().attribute("名称").value(), std::string("a"));
}

void TestXmlDesigner::deleteAndClear()
{
    TFmXMLDesigner w;
    w.LoadDocument(QStringLiteral("DB"), {QStringLiteral("<查询><列><项目 名称=\"a\"/><项目 名称=\"b\"/></列><宏/></查询>")},
                   FDisk + QStringLiteral("q.QRY"));
    // With the root selected there is nothing to delete, as a document cannot do without it.
    QVERIFY(!w.GetDeleteMethodEnabled());
    Select(w, {0, 0});
    QVERIFY(w.GetDeleteMethodEnabled());
    w.DeleteMethod();
    QCOMPARE(Captions(Node(w, {0})), (QStringList{"项目 {b}"}));
    // After a deletion another element has to be current, and the next line checks that the grid
    // was filled again for it.
    QVERIFY(w.CurrentElement());
    QCOMPARE(w.ValueEditorGrid()->rowCount(), int(std::distance(w.CurrentElement().attributes_begin(), w.CurrentElement().attributes_end())));
    Select(w, {});
    w.ClearChildren();
    QCOMPARE(Node(w, {})->childCount(), 0);
    // The children must be gone from the document as well as from the tree; a missing child shows
    // as a null node.
    QCOMPARE(w.Document().document_element().first_child().type(), pugi::node_null);
    // Nothing fits under the emptied root but what the schema allows there.
    TFmXMLDesigner a;
    // The analysis root takes no children by the schema, so the insert ends in a message and not
    // in a choice.
    a.LoadDocument(QStringLiteral("DB"), {}, FDisk + QStringLiteral("a.ANA"));
    TFormDriver driver;
    a.InsertItem();
    QCOMPARE(driver.Messages, (QStringList{QStringLiteral("信息: 属性 [分析] 无可用子节点.")}));
}

void TestXmlDesigner::closeAsksAndCancelKeepsTheWindow()
{
    // The factory is global. The guard below puts it back even when a check leaves the test early.
    SetRepositoryDialogFactory([]() -> std::unique_ptr<TRepositoryDialog> { return std::make_unique<TCancelledDialog>(); });
    const auto restore = qScopeGuard([] { SetRepositoryDialogFactory(nullptr); });
    TCancelledDialog::Shown = 0;
    // The window lives on the heap and has no path yet, so saving it has to ask for one.
    TFmXMLDesigner* w = NewXmlDocument(QStringLiteral("QRY"));
    // Becomes null when the window is destroyed, which makes it possible to test for that without
    // touching a dead object.
    QPointer<TFmXMLDesigner> alive(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("XML设计器"));
    Select(*w, {1});
    // Any change will do; without one the window would close without asking.
    w->InsertItem();
    TScriptedAnswers answers;
    answers.ExpectYes();  // save: the dialog is then cancelled
    // The chain is: close asks, yes saves, saving opens the repository dialog, the dialog is
    // cancelled. Nothing was stored, so the window has to stay.
    QVERIFY(!w->close());
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("文件 [新建] 已经修改,要保存吗?"));
    QCOMPARE(answers.Asked[0].Title, QStringLiteral("确认"));
    QCOMPARE(TCancelledDialog::Shown, 1);
    QVERIFY(alive && w->Modified);
    // Cancel keeps the window without trying to save, so the dialog count does not rise.
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{false, idCancel, {}});
    QVERIFY(!w->close());
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{false, idNo, {}});  // closes unsaved
    // Set just before the close that is meant to succeed, so that the window then destroys itself.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(w->close());
    // Still 1 from the first attempt: neither Cancel nor No opened the repository dialog.
    QCOMPARE(TCancelledDialog::Shown, 1);
    QVERIFY(answers.Unexpected.isEmpty());
    // The deletion is done by the event loop, so the check has to wait while events are handled.
    QTRY_VERIFY(!alive);
}

// Goes through the refusals in the order the designer checks them, then an accepted form, the
// row's button and a cancelled form.
void TestXmlDesigner::taskParamsComeFromTheQueryForm()
{
  try {
    const QString form = QStringLiteral("<窗体 标题=\"参数\" 保存状态=\"0\"><页 标题=\"p\"><编辑框 名称=\"r\" 标题=\"地区\" 值=\"华北\"/></页></窗体>");
    StoreDocumentStream(form.toUtf8(), FDisk + QStringLiteral("参数.FRM"), false);
    // The query names its form under another database, while the form is stored under DB. It is
    // found only if the database part of the path is replaced by that of the window.
    StoreDocumentStream(QStringLiteral("<查询 标题=\"q\" 对话框文件=\"别的库\\%1参数.FRM\"/>").arg(DiskC + QStringLiteral("\\")).toUtf8(),
                        FDisk + QStringLiteral("月报.QRY"), false);
    StoreDocumentStream(QStringLiteral("<查询 标题=\"q\" 对话框文件=\"\"/>").toUtf8(), FDisk + QStringLiteral("无参.QRY"), false);
    TFormDriver driver;
    TFmXMLDesigner w;
    w.NewDocument(QStringLiteral("TSK"));
    QString value;
    QVERIFY(!w.EditTaskParams(value));  // never saved
    // Setting the database name is enough to get past the first refusal; the document itself is
    // still not stored.
    w.DatabaseName = QStringLiteral("DB");
    QVERIFY(!w.EditTaskParams(value));  // no 文件名
    SetRow(w, QStringLiteral("文件名"), FDisk + QStringLiteral("无参.QRY"));
    QVERIFY(!w.EditTaskParams(value));
    SetRow(w, QStringLiteral("文件名"), FDisk + QStringLiteral("月报.QRY"));
    // Plays a user who changes 华北 to 华东 and accepts, so the result can be told from the form's
    // default.
    driver.OnForm = [](TFmDefinedForm& f) {
        auto* edit = f.findChild<QLineEdit*>();
        if (edit)
            edit->setText(QStringLiteral("华东"));
        return true;
    };
    QVERIFY(w.EditTaskParams(value));
    // One message for each refusal, in order; the accepted form adds none.
    QCOMPARE(driver.Messages, (QStringList{QStringLiteral("警告: 请先保存该文件,然后再设置参数."),
                                           QStringLiteral("警告: 请先设置文件名,然后再设置参数."),
                                           QStringLiteral("信息: 文件[") + FDisk + QStringLiteral("无参.QRY]无参数.")}));
    // Only the beginning, the entered text and the end are compared; what stands between them is
    // left open.
    QVERIFY2(value.startsWith(QStringLiteral("dialog.r.")) && value.contains(QStringLiteral("华东")) && value.endsWith(QStringLiteral("&??DV")),
             qPrintable(value));
    // Through the row's button the text goes into the document.
    SetRow(w, QStringLiteral("参数"), QString());
    // SetRow made 参数 the current row, the one whose button is pressed. The driver still enters 华东,
    // so the same text must come out as before.
    w.ValueEditorEditButtonClick();
    QCOMPARE(QString::fromUtf8(w.Document().document_element().attribute("参数").value()), value);
    // Cancelled: unchanged.
    driver.OnForm = [](TFmDefinedForm&) { return false; };
    // Passed by reference, so a cancelled form could spoil it; the copy keeps the earlier value
    // for the comparison.
    QString kept = value;
    QVERIFY(!w.EditTaskParams(kept));
    QCOMPARE(kept, value);
  } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); }
}

namespace {

// Inserts an element under (or beside) the selected node; kind picks among several.
void Insert(TFmXMLDesigner& w, const QString& kind = QString())
{
    // The script lives for this one insert. With no kind given nothing is expected, so a question
    // would land in Unexpected; with a kind given, Pending at 0 proves that the question was
    // asked.
    TScriptedAnswers answers;
    if (!kind.isEmpty())
        answers.Expect(QString(), TModalAnswer{true, 0, {{QStringLiteral("Text"), kind}}});
    w.InsertItem();
    QVERIFY(answers.Unexpected.isEmpty());
    QCOMPARE(answers.Pending(), 0);
}

} // namespace

// The form of a time control, a two-level tree, a tree list and a check list that
// follows the tree, made only with the designer's commands from the template, saved,
// and built by the form runner.
void TestXmlDesigner::formMadeWithElementCommandsRuns()
{
  try {
    // The rows are chosen for the counts tested at the end: two departments with two people in the
    // second, two categories, and three orders that all belong to people of 销售部.
    for (const char* sql : {"create table DEPT (DEPTNO varchar(4), DEPTNAME varchar(30))",
                            "create table STAFF (EMPNO varchar(6), NAME varchar(20), DEPTNO varchar(4))",
                            "create table PRODUCT (PRODNO varchar(6), PRODNAME varchar(40), CATEGORY varchar(2))",
                            "create table ORDERS (ORDERNO integer, EMPNO varchar(6), ORDERDATE date)",
                            "insert into DEPT values ('01', '财务部'), ('02', '销售部')",
                            "insert into STAFF values ('E1', '王伟', '01'), ('E2', '李芳', '02'), ('E3', '张敏', '02')",
                            "insert into PRODUCT values ('P1', '中性笔', '1'), ('P2', '显示器', '2'), ('P3', '订书机', '1')",
                            "insert into ORDERS values (101, 'E2', '2024-03-05'), (102, 'E3', '2024-03-06'), (103, 'E2', '2024-03-07')"})
        Exec(QStringLiteral("DB"), QString::fromUtf8(sql));
    const QString path = FDisk + QStringLiteral("订单条件.FRM");
    {
        // The block ends the window before the form is run, so the runner can work only from what
        // was stored.
        TFmXMLDesigner w;
        w.LoadDocument(QStringLiteral("DB"), {}, path);
        Select(w, {0});
        Insert(w, QStringLiteral("树"));
        SetRow(w, QStringLiteral("排列"), QStringLiteral("左边"));
        Insert(w);  // a level, the only kind below a tree
        // The braces are empty because the new level has no statement yet, and it must get one
        // before the next command.
        QCOMPARE(Node(w, {0, 0, 0})->text(0), QStringLiteral("层次 {}"));
        SetRow(w, QStringLiteral("树"),
               QStringLiteral("select d.DEPTNAME, s.NAME from DEPT d, STAFF s where s.DEPTNO = d.DEPTNO order by d.DEPTNAME, s.NAME"));
        // The selection was on the level, so it has to go back to the page; otherwise the check
        // list would not become a sibling of the tree.
        Select(w, {0});
        Insert(w, QStringLiteral("复选框"));
        SetRow(w, QStringLiteral("排列"), QStringLiteral("充满"));
        // Points to the tree by its control name. The test never sets that name, so it relies on
        // the one the schema gives a new tree.
        SetRow(w, QStringLiteral("参数源"), QStringLiteral("tree"));
        Insert(w);
        // The parameter :NAME is named like the second column of the tree's statement; that is how
        // the list follows the chosen person.
        SetRow(w, QStringLiteral("值"), QStringLiteral("select o.ORDERNO from ORDERS o, STAFF s where s.EMPNO = o.EMPNO and s.NAME = :NAME"));
        Select(w, {});
        Insert(w);  // a second page, the only kind below the root
        // The page just added is selected, so the tree list goes into it and not into the first
        // page.
        Insert(w, QStringLiteral("树列表"));
        SetRow(w, QStringLiteral("排列"), QStringLiteral("顶部"));
        Insert(w);
        SetRow(w, QStringLiteral("树"), QStringLiteral("select distinct CATEGORY from PRODUCT order by CATEGORY"));
        SetRow(w, QStringLiteral("列表"), QStringLiteral("select PRODNAME from PRODUCT where CATEGORY = :CATEGORY"));
        Select(w, {1});
        Insert(w, QStringLiteral("时间"));
        SetRow(w, QStringLiteral("排列"), QStringLiteral("充满"));
        SetRow(w, QStringLiteral("日期时间表达式"), QStringLiteral("ORDERDATE"));
        Insert(w);
        SetRow(w, QStringLiteral("表达式"), QStringLiteral("ORDERDATE"));
        QCOMPARE(Captions(Node(w, {})), (QStringList{"页 {页}", "页 {页}"}));
        QCOMPARE(Captions(Node(w, {0})), (QStringList{"树 {树}", "复选框 {复选框}"}));
        QCOMPARE(Captions(Node(w, {1})), (QStringList{"树列表 {树列表}", "时间 {时间}"}));
        // Made before the save, so that a complaint about missing values would be recorded here.
        TFormDriver saved;
        w.SaveMethod();
        QCOMPARE(saved.Messages, QStringList());  // nothing left to fill in
        QVERIFY(!w.Modified);
    }
    QStringList lines;
    LoadDocumentLines(lines, path);
    TFormDriver driver;
    // Starts as false, so a form that never appears fails the test as well.
    bool built = false;
    driver.OnForm = [&](TFmDefinedForm& form) {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return false;
        // The tree list holds a tree and a check list of its own.
        const auto* selector = form.findChild<TFmTreeListSelector*>();
        // Without a tree list, everything counts as outside; the missing selector is then reported
        // through the condition below.
        const auto outside = [selector](QWidget* w) { return !selector || !selector->isAncestorOf(w); };
        TFmTreeViewer* tree = nullptr;
        for (TFmTreeViewer* t : form.findChildren<TFmTreeViewer*>()) {
            if (outside(t))
                tree = t;
        }
        const TFmCheckListBox* list = nullptr;
        for (TFmCheckListBox* c : form.findChildren<TFmCheckListBox*>()) {
            if (outside(c))
                list = c;
        }
        // The pointers are tested before the counts, so a control that was not built makes the
        // condition false instead of being dereferenced.
        built = tree && list && selector && form.findChild<TFmTimeSelector*>()
            && tree->TreeView()->topLevelItemCount() == 2                      // the departments
            && tree->TreeView()->topLevelItem(1)->childCount() == 2            // and their people
            && selector->FmTreeViewer1()->TreeView()->topLevelItemCount() == 2;  // the categories
        if (!built)
            return false;
        // Choosing 销售部 lists the orders of both its people.
        tree->TreeView()->setCurrentItem(tree->TreeView()->topLevelItem(1));
        // 李芳 has the orders 101 and 103 and 张敏 has 102, which makes 3 although a department and
        // not a person was chosen.
        built = built && list->CheckListBox1()->count() == 3;
        return false;
    };
    // False because the driver declines the form; the test looks at how it is built and not at its
    // result.
    QVERIFY(!DialogSet->RunDefinedForm(QStringLiteral("DB"), lines, nullptr));
    QCOMPARE(driver.FormQuestions, 1);
    QCOMPARE(driver.Messages, QStringList());
    QVERIFY(built);
  } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); }
}

// Attributes the designer does not know (older ones, the web's own) stay on their
// elements, in their place, through edits and saves.
void TestXmlDesigner::oldDocumentsKeepWhatTheDesignerDoesNotKnow()
{
    // One unknown attribute stands last on the root and one between two known ones, so both losing
    // and moving them would show.
    const QString text = QStringLiteral("<窗体 标题=\"旧\" 旧属性=\"甲\"><页 标题=\"p\"><编辑框 名称=\"e\" Web宽度=\"20\" 标题=\"x\"/></页></窗体>");
    const QString path = FDisk + QStringLiteral("旧.FRM");
    StoreDocumentStream(text.toUtf8(), path, false);
    QStringList lines;
    LoadDocumentLines(lines, path);
    TFmXMLDesigner w;
    w.LoadDocument(QStringLiteral("DB"), lines, path);
    Select(w, {0, 0});
    SetRow(w, QStringLiteral("标题"), QStringLiteral("新"));
    TFormDriver driver;
    w.SaveDocument(false);
    // Only the edit box has the title x, so the replacement touches one place and the rest must
    // match to the byte.
    QCOMPARE(QString::fromUtf8(Stored(path)), QString(text).replace(QStringLiteral("标题=\"x\""), QStringLiteral("标题=\"新\"")));
}

// Before a run the designer completes what an older document lacks from the schema's
// defaults and names, selected, what no default can give; the runner never meets it.
void TestXmlDesigner::previewNamesWhatTheDocumentStillNeeds()
{
    const QString path = FDisk + QStringLiteral("缺.FRM");
    // The level has no statement at all, and the tree and the form lack their switches, so both
    // sorts of gap are present: those a default fills and the one it cannot.
    StoreDocumentStream(QStringLiteral("<窗体 标题=\"缺\"><页 标题=\"p\"><树 名称=\"t\"><层次/></树></页></窗体>").toUtf8(), path, false);
    QStringList lines;
    LoadDocumentLines(lines, path);
    TFmXMLDesigner w;
    w.LoadDocument(QStringLiteral("DB"), lines, path);
    TFormDriver driver;
    try {
        // Must throw. QFAIL on the next line is reached only if the preview went ahead.
        w.Preview();
        QFAIL("previewed");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("文档还不能运行, 请先改正:\n层次.树: 属性 [树] 不能为空."));
    }
    // The form runner was never asked.
    QCOMPARE(driver.FormQuestions, 0);
    // The window has moved to the place named in the message, both the element and its row, so the
    // user can type at once.
    QCOMPARE(w.CurrentRowKey(), QStringLiteral("树"));
    QCOMPARE(XmlText::Name(w.CurrentElement()), QStringLiteral("层次"));
    // The missing flags and switches came with their defaults, which read as their
    // absence did.
    const pugi::xml_node tree = w.CurrentElement().parent();
    QCOMPARE(XmlText::Attribute(tree, "选择子节点"), QStringLiteral("1"));
    QCOMPARE(XmlText::Attribute(w.DocumentElement(), "保存状态"), QStringLiteral("1"));
    // The defaults filled in changed the document, so it counts as modified although the user did
    // nothing.
    QVERIFY(w.Modified);
    SetRow(w, QStringLiteral("树"), QStringLiteral("select 'a' from QM__DUAL"));
    driver.OnForm = [](TFmDefinedForm&) { return false; };
    // The gap is closed now, so the same command reaches the runner, and the driver declines the
    // form.
    w.Preview();
    // The driver counts from its creation, so 1 is the second preview alone.
    QCOMPARE(driver.FormQuestions, 1);
}

// The moc code is included after the class for the same reason as with any Q_OBJECT class defined
// in a source file: no header exists for it to be generated from.
QTEST_MAIN(TestXmlDesigner)
#include "tst_xmldesigner.moc"
