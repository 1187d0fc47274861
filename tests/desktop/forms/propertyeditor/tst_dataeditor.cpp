/*
 * Drives the property dialog without a user, over tree-view rows and over table records, and
 * checks what it accepts, shows and stores. A test builds the row or record, sets flags per row
 * with AddColumnEditFlags, queues steps in a TEditorSteps and calls EditItemProperties. Every
 * question asked during that call goes to TEditorSteps::Answer, which works off the steps in
 * order, so the queue must match the order in which dialogs open. The table tests share the PEDIT
 * alias, and each one creates and deletes its own table there.
 */
#include "desktop/forms/propertyeditor/ChooserDialogs.h"
#include "desktop/forms/dualbox/DualSelector.h"
#include "desktop/forms/propertyeditor/DataEditor.h"
#include "desktop/forms/propertyeditor/EditItemProperties.h"
#include "desktop/schema/connections/ConnectionEditors.h"
#include "core/common/Scrambler.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/Routes.h"
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include "platform/base/ModalSeam.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>

// The property dialog over a list-view row and over a dataset record: the checks on
// OK, the coded and scrambled fields, a record that cannot be posted, and the "..."
// buttons with the dialogs behind them.
class TstDataEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void addColumnEditFlagsGrowsAndReplaces();
    void rowChecks_data();
    void rowChecks();
    void accelerators();
    void recordIsEdited_data();
    void recordIsEdited();
    void scrambledFieldShowsPlainText();
    void multiChoiceButtonOffersItsRowsChoices();
    void colourAndSideBySideButtons();
    void connectionButtons();
    void connectionPasswordIsNeverShown();
    void screenshot();

private:
    TTestProgramFolder Folder;
    // Holds the tables of all the tests behind the PEDIT alias; the directory is removed together
    // with the test object.
    QTemporaryDir Dir;
};

namespace {

// Answers the editor's question with a step that may work on the dialog first;
// message boxes are recorded and confirmed; anything after the steps is Cancel.
class TEditorSteps : public TModalSeam {
public:
    using TStep = std::function<TModalAnswer(TFmDataEditor*, const TModalQuestion&)>;
    // Takes over the modal seam for the lifetime of this object, so two of them must not overlap.
    // The tests declare it after the locals their steps capture by reference, which keeps those
    // alive as long as the steps.
    TEditorSteps() { SetModalSeam(this); }
    ~TEditorSteps() override { SetModalSeam(nullptr); }
    // Message boxes and the colour dialog are answered first and use up no step, so a test queues
    // steps only for the editor and for the other dialogs its buttons open.
    std::optional<TModalAnswer> Answer(const TModalQuestion& q) override
    {
        if (q.Kind == QLatin1String("MsgBox")) {
            Messages << q.Text;
            Icons << q.Values.value(QStringLiteral("Icon")).toInt();
            return TModalAnswer{true, 0, {}};
        }
        if (q.Kind == QLatin1String("Color")) {
            ColorAsked << q.Values.value(QStringLiteral("Color")).toInt();
            // Every colour question gets the same choice, 255, which the colour tests then look
            // for in the fields.
            return TModalAnswer{true, 0, {{QStringLiteral("Color"), 255}}};
        }
        // Without this an editor that stays open after a failed check would go on asking; the
        // Cancel ends it and makes EditItemProperties return false.
        if (Steps.isEmpty())
            return TModalAnswer{false, 0, {}};
        // The step is taken off the list before it runs. A step that clicks a button causes
        // another question while it is still running, and that one must find the next step at the
        // front, not the same step again.
        return Steps.takeFirst()(Dialog(), q);
    }
    // Finds the open editor among the application's top-level windows, or gives null when there is
    // none. For a question from a dialog behind a button this is still the editor underneath.
    static TFmDataEditor* Dialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFmDataEditor*>(w))
                return d;
        return nullptr;
    }
    QList<TStep> Steps;
    QStringList Messages;
    QList<int> Icons;
    QList<int> ColorAsked;
};

// Makes a step that fills in the given values, keyed by row name, and presses OK. The map is
// copied into the step, as the caller's temporary is gone by the time it runs.
TEditorSteps::TStep Ok(const QVariantMap& values)
{
    return [values](TFmDataEditor*, const TModalQuestion&) { return TModalAnswer{true, 0, values}; };
}

}

void TstDataEditor::initTestCase()
{
    QVERIFY(Folder.IsValid());
    // The tables below name only the alias, so it has to be registered before the first of them is
    // created.
    TAliasRegistry().AddStandardAlias(QStringLiteral("PEDIT"), Dir.path());
}

// Setting column 3 of an empty list makes four entries, the first three without flags or choices.
// A second call on the same column adds its flag to the one there, 16 and 1 giving 17, but
// replaces the choices; a call without choices removes them.
void TstDataEditor::addColumnEditFlagsGrowsAndReplaces()
{
    TColumnEditFlags flags;
    AddColumnEditFlags(flags, QStringList{"x"}, 3, EditFlagMultiChoice);
    QCOMPARE(flags.size(), 4);
    QCOMPARE(flags.at(0).Flags, 0);
    QVERIFY(!flags.at(0).Choices);
    QCOMPARE(flags.at(3).Flags, 16);
    AddColumnEditFlags(flags, QStringList{"a", "b"}, QList<int>{1, 2}, 3, EditFlagRequired);
    QCOMPARE(flags.at(3).Flags, 17);
    QCOMPARE(*flags.at(3).Choices, (QStringList{"a", "b"}));
    AddColumnEditFlags(flags, std::nullopt, 3, 0);
    QVERIFY(!flags.at(3).Choices);
    QVERIFY(flags.at(3).Codes.isEmpty());  // the codes went with their choices
}

// Each row is one value typed into a one-column view and the message it must cause. A selStart of
// -1 means the selection is not checked. In "a;x;b" the unknown part x starts at 2 and is 1 long,
// and exactly that must be selected.
void TstDataEditor::rowChecks_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("choices");  // a combo box when not empty
    QTest::addColumn<int>("numeric");          // 0 text, 1 whole numbers, 2 decimals
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");      // empty: accepted
    QTest::addColumn<int>("selStart");         // the part the message names, selected
    QTest::addColumn<int>("selLength");
    const QStringList ab{"a", "b"};
    const int inList = EditFlagInList;
    // An empty value breaks both rules here; only the message of the first check, the required
    // one, may appear.
    QTest::newRow("required before list") << (EditFlagRequired | inList) << ab << 0 << "" << "属性 [名称] 不能为空." << -1 << 0;
    // Empty counts as a value for a plain list and has to be among the choices. With several
    // choices allowed an empty text has no parts and passes, while "a;" has an empty second part
    // and fails.
    QTest::newRow("empty not in list") << inList << ab << 0 << "" << "名称 [] 无效,请在列表中选取一个." << -1 << 0;
    QTest::newRow("empty in list") << inList << QStringList{"", "a"} << 0 << "" << "" << -1 << 0;
    QTest::newRow("list is exact") << inList << ab << 0 << "A" << "名称 [A] 无效,请在列表中选取一个." << -1 << 0;
    QTest::newRow("wildcard passes") << (inList | EditFlagWildcards) << ab << 0 << "a*" << "" << -1 << 0;
    QTest::newRow("question mark passes") << (inList | EditFlagWildcards) << ab << 0 << "?" << "" << -1 << 0;
    QTest::newRow("wildcards allow no other text") << (inList | EditFlagWildcards) << ab << 0 << "c" << "名称 [c] 无效,请在列表中选取一个." << -1 << 0;
    QTest::newRow("integer refuses decimal") << 0 << QStringList() << 1 << "1.5" << "值 [1.5] 不是一个有效的整数." << -1 << 0;
    QTest::newRow("decimal takes it") << 0 << QStringList() << 2 << "1.5" << "" << -1 << 0;
    QTest::newRow("decimal refuses text") << 0 << QStringList() << 2 << "x1" << "值 [x1] 不是一个有效的浮点数." << -1 << 0;
    QTest::newRow("empty number") << 0 << QStringList() << 1 << "" << "" << -1 << 0;
    QTest::newRow("several choices") << int(EditFlagMultiChoice) << ab << 0 << "b;a" << "" << -1 << 0;
    QTest::newRow("one part unknown") << int(EditFlagMultiChoice) << ab << 0 << "a;x;b" << "名称 [x] 无效,请在列表中选取一个." << 2 << 1;
    QTest::newRow("empty last part") << int(EditFlagMultiChoice) << ab << 0 << "a;" << "名称 [] 无效,请在列表中选取一个." << -1 << 0;
    QTest::newRow("no parts") << int(EditFlagMultiChoice) << ab << 0 << "" << "" << -1 << 0;
}

void TstDataEditor::rowChecks()
{
    QFETCH(int, flags);
    QFETCH(QStringList, choices);
    QFETCH(int, numeric);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QTreeWidget view;
    view.setHeaderLabels({QStringLiteral("名称")});
    // Right alignment marks a column as numeric, and the number in its user role tells decimals
    // (1) from whole numbers (0).
    if (numeric) {
        view.headerItem()->setTextAlignment(0, Qt::AlignRight);
        view.headerItem()->setData(0, Qt::UserRole, numeric == 2 ? 1 : 0);  // the column's Tag
    }
    auto* item = new QTreeWidgetItem(&view, QStringList{QStringLiteral("old")});
    TColumnEditFlags columnFlags;
    // No choices are passed as nullopt and not as an empty list, so that the row is a plain text
    // field.
    AddColumnEditFlags(columnFlags, choices.isEmpty() ? std::nullopt : std::optional(choices), 0, flags);
    // No table row expects -2, so the value shows that the second step never ran. That is the
    // normal case when the first OK is accepted.
    int start = -2, length = -2;
    TEditorSteps steps;
    steps.Steps << Ok({{QStringLiteral("名称"), value}}) << [&](TFmDataEditor* d, const TModalQuestion&) {
        // The dialog stayed open after the message: what does the user see?
        QLineEdit* edit = qobject_cast<QLineEdit*>(d->Editors().at(0));
        // A row with choices is edited in a combo box, whose selection sits in its inner line
        // edit.
        if (auto* combo = qobject_cast<QComboBox*>(d->Editors().at(0)))
            edit = combo->lineEdit();
        start = edit->selectionStart();
        length = int(edit->selectedText().size());
        return TModalAnswer{false, 0, {}};
    };
    const bool ok = EditItemProperties(item, &columnFlags, QStringLiteral("old"));
    QCOMPARE(ok, message.isEmpty());
    QCOMPARE(steps.Messages, message.isEmpty() ? QStringList() : QStringList{message});
    // A refused value must not reach the view: after the message and the Cancel the row still
    // reads "old".
    QCOMPARE(item->text(0), ok ? value : QStringLiteral("old"));
    if (!message.isEmpty()) {
        QCOMPARE(steps.Icons.value(0), int(QMessageBox::Warning));
        if (selStart >= 0) {
            QCOMPARE(start, selStart);
            QCOMPARE(length, selLength);
        }
    }
}

// Twenty-five rows use up the letters: the labels get A to Z without C, H and O, which makes 23,
// and the last two rows go without one. The flags pointer may be null, as it is here.
void TstDataEditor::accelerators()
{
    QTreeWidget view;
    QStringList headers, values;
    for (int c = 0; c < 25; ++c) {
        headers << QStringLiteral("列%1").arg(c);
        values << QString();
    }
    view.setHeaderLabels(headers);
    auto* item = new QTreeWidgetItem(&view, values);
    QStringList letters;
    TEditorSteps steps;
    steps.Steps << [&](TFmDataEditor* d, const TModalQuestion&) {
        // Goes through the editors in row order and finds each label by its buddy, since
        // findChildren need not return labels in the order of the rows.
        for (QWidget* editor : d->Editors())
            for (QLabel* label : d->findChildren<QLabel*>())
                if (label->buddy() == editor) {
                    // The letter stands two characters behind the start of "(&"; a label without
                    // that mark is noted as "-".
                    const qsizetype at = label->text().indexOf(QStringLiteral("(&"));
                    letters << (at < 0 ? QStringLiteral("-") : label->text().mid(at + 2, 1));
                }
        return TModalAnswer{false, 0, {}};
    };
    EditItemProperties(item, nullptr, QString());
    QCOMPARE(letters.join(QString()), QStringLiteral("ABDEFGIJKLMNPQRSTUVWXYZ--"));
}

// The edited record starts as ID 2, NAME 二 and KIND 1, shown as 乙. Typing 甲 must store code 0. A
// "*" asks for exactly one message of whatever text. Failed checks of the editor come with a
// warning icon, values the table or field refuses with an error icon, and both leave the record as
// it was.
void TstDataEditor::recordIsEdited_data()
{
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QString>("message");  // empty: posted
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("kind");         // KIND afterwards
    QTest::addColumn<QString>("name");     // NAME afterwards
    const int warning = QMessageBox::Warning, error = QMessageBox::Critical;
    QTest::newRow("shows and takes the text of a code") << QVariantMap{{"KIND", "甲"}, {"NAME", "新名"}} << "" << 0 << 0 << "新名";
    QTest::newRow("unchanged code stays") << QVariantMap{{"NAME", "新名"}} << "" << 0 << 1 << "新名";
    QTest::newRow("text that is no choice") << QVariantMap{{"KIND", "丙"}} << "KIND [丙] 无效,请在列表中选取一个." << warning << 1 << "二";
    QTest::newRow("required field") << QVariantMap{{"NAME", ""}} << "属性 [NAME] 不能为空." << warning << 1 << "二";
    QTest::newRow("key taken: not posted, cancelled") << QVariantMap{{"ID", "1"}, {"NAME", "新名"}} << "*" << error << 1 << "二";
    QTest::newRow("number field refuses text") << QVariantMap{{"ID", "x"}} << "*" << error << 1 << "二";
}

void TstDataEditor::recordIsEdited()
{
    QFETCH(QVariantMap, typed);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(int, kind);
    QFETCH(QString, name);
    TTable table;
    table.SetDatabaseName(QStringLiteral("PEDIT"));
    table.SetTableName(QStringLiteral("CODED"));
    // The first four parts of the specification are parallel lists with one entry per field; an
    // empty entry keeps its comma, otherwise the later ones would slip to the wrong field.
    CreateTableFromSpec(&table, QStringLiteral("ID,NAME,HIDDEN,KIND|3,1,1,3|,20,20,|1,1,0,0| |ID|0"), true);
    table.Open();
    // The first record is there to occupy ID 1 for the row with the taken key; the edit itself is
    // on the second.
    for (const auto& [id, n] : {std::pair{1, "一"}, std::pair{2, "二"}}) {
        table.Append();
        table.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        table.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromUtf8(n));
        table.FieldByName(QStringLiteral("KIND"))->SetAsInteger(1);
        table.Post();
    }
    table.FieldByName(QStringLiteral("HIDDEN"))->Visible = false;
    table.FieldByName(QStringLiteral("NAME"))->Required = true;
    // The editor works on the current record, so the cursor must be on ID 2 before it opens.
    QVERIFY(table.Locate(QStringLiteral("ID"), QVariantList{2}, 0));
    TDataSource source;
    source.SetDataSet(&table);
    TColumnEditFlags flags;
    // Rows count visible fields only: KIND is the third.
    AddColumnEditFlags(flags, QStringList{"甲", "乙"}, QList<int>{0, 1}, 2, EditFlagCoded);

    QVariantMap shown;
    TEditorSteps steps;
    // The only step: when its values are refused, the next question finds an empty queue and is
    // cancelled.
    steps.Steps << [&](TFmDataEditor*, const TModalQuestion& q) {
        shown = q.Values;
        return TModalAnswer{true, 0, typed};
    };
    const bool ok = EditItemProperties(&source, &flags, QStringLiteral("二"));
    // The code 1 must be shown as its text. The hidden field must not appear at all, not even as
    // an empty row.
    QCOMPARE(shown.value(QStringLiteral("KIND")).toString(), QStringLiteral("乙"));
    QVERIFY(!shown.contains(QStringLiteral("HIDDEN")));
    QCOMPARE(ok, message.isEmpty());
    if (message == QLatin1String("*")) {
        QCOMPARE(steps.Messages.size(), 1);
    } else {
        QCOMPARE(steps.Messages, message.isEmpty() ? QStringList() : QStringList{message});
    }
    if (!message.isEmpty())
        QCOMPARE(steps.Icons.value(0), icon);
    QCOMPARE(table.State(), dsBrowse);  // posted, or the edit cancelled
    QVERIFY(!table.FieldByName(QStringLiteral("KIND"))->OnGetText);  // its own handlers back
    QCOMPARE(table.FieldByName(QStringLiteral("KIND"))->AsInteger(), kind);
    QCOMPARE(table.FieldByName(QStringLiteral("NAME"))->AsString(), name);
    // Closing and opening reads the record back from the table, so the name checked is the stored
    // one and not what an edit left in memory. The count shows that a failed edit added no record.
    table.Close();
    table.Open();
    QCOMPARE(table.RecordCount(), 2);
    QVERIFY(table.Locate(QStringLiteral("ID"), QVariantList{2}, 0));
    QCOMPARE(table.FieldByName(QStringLiteral("NAME"))->AsString(), name);
    table.Close();
    table.DeleteTable();
}

// The stored text must not contain the typed password, yet the editor shows it again in plain form
// behind a password field. Applying ScrambleText to the stored text gives the plain one back, so
// the same function scrambles and restores.
void TstDataEditor::scrambledFieldShowsPlainText()
{
    TTable table;
    table.SetDatabaseName(QStringLiteral("PEDIT"));
    table.SetTableName(QStringLiteral("LOGINS"));
    CreateTableFromSpec(&table, QStringLiteral("USERNAME,PASS|1,1|20,200|1,0| |USERNAME|0"), true);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("USERNAME"))->SetAsString(QStringLiteral("张三"));
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);
    TColumnEditFlags flags;
    AddColumnEditFlags(flags, std::nullopt, 1, EditFlagScrambled);
    QVariantMap shown;
    bool masked = false;
    TEditorSteps steps;
    // One step for each of the two calls below: the first types the password and accepts, the
    // second only looks at the reopened dialog and cancels.
    steps.Steps << Ok({{"PASS", "口令 1"}}) << [&](TFmDataEditor* d, const TModalQuestion& q) {
        shown = q.Values;
        masked = qobject_cast<QLineEdit*>(d->Editors().at(1))->echoMode() == QLineEdit::Password;
        return TModalAnswer{false, 0, {}};
    };
    QVERIFY(EditItemProperties(&source, &flags, QString()));
    const QString stored = table.FieldByName(QStringLiteral("PASS"))->AsString();
    QVERIFY(!stored.contains(QStringLiteral("口令")));
    QCOMPARE(ScrambleText(stored), QStringLiteral("口令 1"));
    QVERIFY(!EditItemProperties(&source, &flags, QString()));  // opened again, then cancelled
    QVERIFY(masked);
    QCOMPARE(shown.value(QStringLiteral("PASS")).toString(), QStringLiteral("口令 1"));
    QCOMPARE(table.FieldByName(QStringLiteral("PASS"))->AsString(), stored);
    table.Close();
    table.DeleteTable();
}

// Three rows, an expression button on the first and a choice button on the third:
// the third row's button offers the third row's choices and the current parts.
void TstDataEditor::multiChoiceButtonOffersItsRowsChoices()
{
    QTreeWidget view;
    view.setHeaderLabels({QStringLiteral("名称"), QStringLiteral("类别"), QStringLiteral("组成字段")});
    auto* item = new QTreeWidgetItem(&view, QStringList{"IX", "常规", "A;B"});
    TColumnEditFlags flags;
    AddColumnEditFlags(flags, std::nullopt, 0, EditFlagExpression);
    AddColumnEditFlags(flags, QStringList{"主键", "常规"}, 1, EditFlagInList);
    AddColumnEditFlags(flags, QStringList{"A", "B", "C"}, 2, EditFlagMultiChoice);
    // Sets a hook that outlives the test, which is why the last line takes it out again.
    InstallListChoiceDialog();
    QVariantMap offered;
    QString caption;
    QString expressionFailure;
    QList<qsizetype> buttons;
    TEditorSteps steps;
    steps.Steps << [&](TFmDataEditor* d, const TModalQuestion&) {
        for (int row = 0; row < 3; ++row)
            buttons << d->RowButtons(row).size();
        // The click does not return until the list dialog is answered, so the second step runs in
        // the middle of this one.
        d->RowButtons(2).at(0)->click();
        try {
            // Called directly and not through a click, because Qt does not support exceptions
            // passing out of a slot into its signal code; here the catch is right around the call.
            d->ExpressionButtonClick(d->Editors().at(0));  // no expression editor installed
        } catch (const Exception& e) {
            expressionFailure = e.Message();
        }
        return TModalAnswer{true, 0, {}};
    };
    // The list choice dialog itself: what stands on its two lists, and the user's choice.
    steps.Steps << [&](TFmDataEditor*, const TModalQuestion& q) {
        offered = q.Values;
        caption = q.Title;
        // The choice is given in another order than the list has, to show that the user's order is
        // kept: C and A end up as "C;A".
        return TModalAnswer{true, 0, {{QStringLiteral("Chosen"), QStringList{"C", "A"}}}};
    };
    QVERIFY(EditItemProperties(item, &flags, QString()));
    // The middle row is a plain list and has no button; its choices are in the combo box itself.
    QCOMPARE(buttons, (QList<qsizetype>{1, 0, 1}));
    QCOMPARE(offered.value(QStringLiteral("Available")).toStringList(), QStringList{"C"});
    QCOMPARE(offered.value(QStringLiteral("Chosen")).toStringList(), (QStringList{"A", "B"}));
    QCOMPARE(caption, QStringLiteral("选择 - [组成字段]"));
    QCOMPARE(item->text(2), QStringLiteral("C;A"));
    QVERIFY(expressionFailure.contains(QStringLiteral("表达式编辑器")));
    SetListChoiceDialog(nullptr);
}

// A colour row starts the colour dialog on the number it holds and takes the colour
// chosen; a row with two buttons has them side by side, the first added rightmost.
void TstDataEditor::colourAndSideBySideButtons()
{
    TTable table;
    table.SetDatabaseName(QStringLiteral("PEDIT"));
    table.SetTableName(QStringLiteral("COLOURS"));
    // BACK holds a number and FORE a text, so the same colour button is tried on both kinds of
    // field.
    CreateTableFromSpec(&table, QStringLiteral("NAME,BACK,FORE|1,3,1|20,,20|1,0,0| |NAME|0"), true);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("甲"));
    table.FieldByName(QStringLiteral("BACK"))->SetAsInteger(65280);
    table.FieldByName(QStringLiteral("FORE"))->SetAsString(QStringLiteral("红色"));
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);
    TColumnEditFlags flags;
    // The expression button is added first and is therefore number 0 at the right edge; the colour
    // button is number 1, next to the value.
    AddColumnEditFlags(flags, std::nullopt, 1, EditFlagExpression | EditFlagColor);
    AddColumnEditFlags(flags, std::nullopt, 2, EditFlagColor);
    QList<int> geometry;  // button count, gaps to the value control, width lost
    TEditorSteps steps;
    steps.Steps << [&](TFmDataEditor* d, const TModalQuestion&) {
        const QList<QPushButton*> buttons = d->RowButtons(1);
        QWidget* back = d->Editors().at(1);
        geometry << int(buttons.size()) << buttons.at(1)->x() - (back->x() + back->width())
                 << buttons.at(0)->x() - buttons.at(1)->x() << d->Editors().at(0)->width() - back->width();
        buttons.at(1)->click();  // the colour button, nearest the value
        d->ColorButtonClick(d->Editors().at(2));
        return TModalAnswer{true, 0, {}};
    };
    QVERIFY(EditItemProperties(&source, &flags, QString()));
    // Two buttons, the nearer one 1 pixel from the value control and the other 21 further right.
    // Each button costs 21 pixels, so the row with two is 42 narrower than the one without.
    QCOMPARE(geometry, (QList<int>{2, 1, 21, 42}));
    QCOMPARE(steps.ColorAsked, (QList<int>{65280, 0}));  // a text that is no number starts on black
    // The same choice is stored as the number 255 in the one field and as the text "255" in the
    // other.
    QCOMPARE(table.FieldByName(QStringLiteral("BACK"))->AsInteger(), 255);
    QCOMPARE(table.FieldByName(QStringLiteral("FORE"))->AsString(), QStringLiteral("255"));
    table.Close();
    table.DeleteTable();
}

// The ADO row takes the connection string its editor hands back, the dbExpress row
// the connection chosen; a cancelled editor leaves the value as it was.
void TstDataEditor::connectionButtons()
{
    InstallConnectionEditors();
    TIniFile connections(DbExpressConnectionFile());
    // Puts a connection into the connection file under the name that the third step later chooses.
    connections.WriteString(QStringLiteral("销售库"), QStringLiteral("DriverName"), QStringLiteral("PostgreSQL"));
    TTable table;
    table.SetDatabaseName(QStringLiteral("PEDIT"));
    table.SetTableName(QStringLiteral("ROUTES"));
    CreateTableFromSpec(&table, QStringLiteral("NAME,ADO,DBX|1,1,1|20,200,60|1,0,0| |NAME|0"), true);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("甲"));
    table.FieldByName(QStringLiteral("ADO"))->SetAsString(QStringLiteral("DSN=旧"));
    table.FieldByName(QStringLiteral("DBX"))->SetAsString(QStringLiteral("旧库"));
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);
    TColumnEditFlags flags;
    AddColumnEditFlags(flags, std::nullopt, 1, EditFlagAdoConnection);
    AddColumnEditFlags(flags, std::nullopt, 2, EditFlagDbExpressConnection);
    QStringList started;
    TEditorSteps steps;
    // The first click opens the ADO editor and uses the second step, the next click opens the
    // dbExpress editor and uses the third. Swapping the clicks would give each dialog the other's
    // answer.
    steps.Steps << [](TFmDataEditor* d, const TModalQuestion&) {
        d->RowButtons(1).at(0)->click();
        d->RowButtons(2).at(0)->click();
        return TModalAnswer{true, 0, {}};
    };
    steps.Steps << [&](TFmDataEditor*, const TModalQuestion& q) {
        // Records the dialog's kind with the string it starts on, which must be the row's current
        // value.
        started << q.Kind + u':' + q.Values.value(QStringLiteral("ConnectionString")).toString();
        return TModalAnswer{true, 0, {{QStringLiteral("ConnectionString"), QStringLiteral("DSN=新;UID=u")}}};
    };
    steps.Steps << [&](TFmDataEditor*, const TModalQuestion& q) {
        started << q.Kind;
        return TModalAnswer{true, 0, {{QStringLiteral("ConnectionName"), QStringLiteral("销售库")}}};
    };
    QVERIFY(EditItemProperties(&source, &flags, QString()));
    QCOMPARE(started, (QStringList{"AdoEditor:DSN=旧", "DBEEditor"}));
    QCOMPARE(table.FieldByName(QStringLiteral("ADO"))->AsString(), QStringLiteral("DSN=新;UID=u"));
    QCOMPARE(table.FieldByName(QStringLiteral("DBX"))->AsString(), QStringLiteral("销售库"));

    // The three earlier steps are used up, so this pair starts fresh: the ADO editor is cancelled
    // while the property dialog itself is accepted. The field must then keep the string of the
    // first round.
    steps.Steps << [](TFmDataEditor* d, const TModalQuestion&) {
        d->RowButtons(1).at(0)->click();
        return TModalAnswer{true, 0, {}};
    };
    steps.Steps << [](TFmDataEditor*, const TModalQuestion&) { return TModalAnswer{false, 0, {}}; };
    QVERIFY(EditItemProperties(&source, &flags, QString()));
    QCOMPARE(table.FieldByName(QStringLiteral("ADO"))->AsString(), QStringLiteral("DSN=新;UID=u"));
    table.Close();
    table.DeleteTable();
}

// The ADO row never shows a stored password, not even while another part is typed,
// and the password survives the edit; a password the connection editor sets is
// stored and shown masked too.
void TstDataEditor::connectionPasswordIsNeverShown()
{
    InstallConnectionEditors();
    TTable table;
    table.SetDatabaseName(QStringLiteral("PEDIT"));
    table.SetTableName(QStringLiteral("SECRETS"));
    CreateTableFromSpec(&table, QStringLiteral("NAME,ADO|1,1|20,200|1,0| |NAME|0"), true);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("甲"));
    table.FieldByName(QStringLiteral("ADO"))->SetAsString(QStringLiteral("DSN=旧;PWD=机密"));
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);
    TColumnEditFlags flags;
    AddColumnEditFlags(flags, std::nullopt, 1, EditFlagAdoConnection);
    QStringList shown;
    QString handedToEditor;
    TEditorSteps steps;
    // Takes the text of the box three times: on opening, after typing in another part, and after
    // the connection editor has set a new password.
    steps.Steps << [&](TFmDataEditor* d, const TModalQuestion&) {
        auto* box = qobject_cast<QLineEdit*>(d->Editors().at(1));
        shown << box->text();
        box->setFocus();
        // Position 4 is just behind "DSN=", so the x lands in front of 旧 and the part with the
        // password is left untouched.
        box->setCursorPosition(4);
        QTest::keyClicks(box, QStringLiteral("x"));
        shown << box->text();
        d->RowButtons(1).at(0)->click();
        shown << box->text();
        return TModalAnswer{true, 0, {}};
    };
    steps.Steps << [&](TFmDataEditor*, const TModalQuestion& q) {
        handedToEditor = q.Values.value(QStringLiteral("ConnectionString")).toString();
        return TModalAnswer{true, 0, {{QStringLiteral("ConnectionString"), QStringLiteral("DSN=x旧;PWD=新口令")}}};
    };
    QVERIFY(EditItemProperties(&source, &flags, QString()));
    for (const QString& text : std::as_const(shown))
        QVERIFY2(!text.contains(QStringLiteral("机密")), qPrintable(text));
    // The connection editor is given the string without the real password too.
    QVERIFY(!handedToEditor.contains(QStringLiteral("机密")));
    // The mask is eight stars for the old password of two characters as well as for the new one of
    // three, so it does not give the length away.
    QCOMPARE(shown.at(1), QStringLiteral("DSN=x旧;PWD=********"));
    QCOMPARE(shown.at(2), QStringLiteral("DSN=x旧;PWD=********"));
    // What is stored is the real new password, although the box showed only stars when OK was
    // pressed.
    QCOMPARE(table.FieldByName(QStringLiteral("ADO"))->AsString(), QStringLiteral("DSN=x旧;PWD=新口令"));
    table.Close();
    table.DeleteTable();
}

// Shows one row of each special kind in a single dialog. The title check, built from the name
// passed to EditItemProperties, runs every time; the picture is saved only when QM_SCREENSHOT_DIR
// is set.
void TstDataEditor::screenshot()
{
    TTable table;
    table.SetDatabaseName(QStringLiteral("PEDIT"));
    table.SetTableName(QStringLiteral("SHOT"));
    CreateTableFromSpec(&table, QStringLiteral("名称,类别,口令,条件,颜色|1,3,1,1,3|20,,40,80,|1,0,0,0,0| |名称|0"), true);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("名称"))->SetAsString(QStringLiteral("销售表"));
    table.FieldByName(QStringLiteral("类别"))->SetAsInteger(1);
    table.FieldByName(QStringLiteral("颜色"))->SetAsInteger(255);
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);
    TColumnEditFlags flags;
    AddColumnEditFlags(flags, QStringList{"数据表", "视图"}, QList<int>{0, 1}, 1, EditFlagCoded | EditFlagRequired);
    AddColumnEditFlags(flags, std::nullopt, 2, EditFlagScrambled);
    AddColumnEditFlags(flags, std::nullopt, 3, EditFlagExpression | EditFlagMultiChoice);
    AddColumnEditFlags(flags, std::nullopt, 4, EditFlagColor);
    QString title;
    TEditorSteps steps;
    steps.Steps << [&](TFmDataEditor* d, const TModalQuestion&) {
        d->show();
        // Lets the event loop lay out and paint the dialog before it is grabbed.
        QTest::qWait(50);
        const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
        if (!out.isEmpty())
            d->grab().save(out + QStringLiteral("/dataeditor.png"));
        title = d->windowTitle();
        return TModalAnswer{false, 0, {}};
    };
    QVERIFY(!EditItemProperties(&source, &flags, QStringLiteral("销售表")));
    QCOMPARE(title, QStringLiteral("属性 - [销售表]"));
    table.Close();
    table.DeleteTable();
}

QTEST_MAIN(TstDataEditor)
#include "tst_dataeditor.moc"
