// The pen and brush editors change the pen or brush as the user works and put back
// exactly what they changed on Cancel.
#include "desktop/charts/BrushEditor.h"
#include "desktop/charts/ChartPenEditor.h"
#include "desktop/charts/ColorSwatch.h"
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartPen.h"
#include "support/ModalSteps.h"
#include "support/ShellTestMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QSpinBox>

// Runs the pen editor and the brush editor against scripted modal answers and checks what is left
// on the pen or brush afterwards. A test first queues lambdas in TModalSteps and then opens the
// editor; each dialog that asks takes the next step, so the queue order has to follow the order in
// which the dialogs open. Pen cases come as data rows compared through TPenState snapshots, while
// the brush cases read the brush directly. An empty queue at the end shows that each expected
// dialog was really opened.
class TstPenEditors : public QObject {
    Q_OBJECT
private slots:
    void widthGovernsTheStyles();
    void penEdits_data();
    void penEdits();
    void brushCancelRestoresAfterSeveralTries();
    void brushOkKeepsTheChoice();
};

namespace {

// A copy of the five pen settings as plain values, so that one comparison covers them all. Rows
// and StateOf fill it by position, so the member order must stay in step with them.
struct TPenState {
    bool Visible;
    int Width;
    TColor Color;
    TPenStyle Style;
    bool SmallDots;
    bool operator==(const TPenState&) const = default;
};

TPenState StateOf(const TChartPen& pen)
{
    return {pen.Visible(), pen.Width(), pen.Color(), pen.Style(), pen.SmallDots()};
}

// QCOMPARE finds this overload through the argument's namespace and frees the result with
// delete[], which is why the text is copied by qstrdup.
char* toString(const TPenState& s)
{
    return qstrdup(QStringLiteral("visible %1 width %2 colour %3 style %4 dots %5")
                       .arg(s.Visible).arg(s.Width).arg(s.Color, 0, 16).arg(int(s.Style)).arg(s.SmallDots)
                       .toUtf8());
}

TModalAnswer Give(bool accepted, const QVariantMap& values)
{
    return {accepted, 0, values};
}

} // namespace

// The macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TPenState)

void TstPenEditors::widthGovernsTheStyles()
{
    // A pen two pixels wide shows the styles disabled; set to 1, they are enabled.
    TChartPen pen(nullptr, clRed);
    pen.SetWidth(2);
    TModalSteps steps;
    // Starts as true so that the check below fails if the dialog never asks.
    bool enabledAtStart = true;
    steps.Steps << [&](const TModalQuestion& q) {
        enabledAtStart = q.Values.value(QStringLiteral("StylesEnabled")).toBool();
        return Give(true, {{QStringLiteral("Width"), 1}});
    };
    TFmChartPenEditor editor;
    editor.Execute(pen);
    QVERIFY(!enabledAtStart);
    // The editor object outlives its dialog, so its controls can still be read after Execute
    // returns.
    QVERIFY(editor.RadioGroup1->isEnabled());
    QCOMPARE(pen.Width(), 1);
    QCOMPARE(editor.StyleIndex(), int(psSolid));
}

void TstPenEditors::penEdits_data()
{
    QTest::addColumn<QVariantMap>("edit");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<TModalAnswer>>("colours");
    QTest::addColumn<TPenState>("expected");
    // Must describe the pen that penEdits builds: rows that expect no change use it as their
    // result.
    const TPenState start{true, 1, clRed, psDash, false};
    const QString style = QStringLiteral("Style");
    const QString width = QStringLiteral("Width");
    // Style index 5 is expected as two settings together, psClear with SmallDots on.
    QTest::newRow("多点 then OK") << QVariantMap{{style, 5}} << true << QList<TModalAnswer>()
                                << TPenState{true, 1, clRed, psClear, true};
    QTest::newRow("多点 then Cancel") << QVariantMap{{style, 5}} << false << QList<TModalAnswer>() << start;
    // Two settings change before Cancel, so putting back only one of them fails the row.
    QTest::newRow("hidden, wider, then Cancel")
        << QVariantMap{{QStringLiteral("Visible"), false}, {width, 7}} << false << QList<TModalAnswer>() << start;
    QTest::newRow("a colour chosen") << QVariantMap{{QStringLiteral("ChooseColor"), true}} << true
                                     << QList<TModalAnswer>{Give(true, {{QStringLiteral("Color"), int(clTeal)}})}
                                     << TPenState{true, 1, clTeal, psDash, false};
    // The pen editor itself is accepted here and only the colour dialog is cancelled, so the teal
    // in that answer has to be ignored.
    QTest::newRow("a cancelled colour changes nothing")
        << QVariantMap{{QStringLiteral("ChooseColor"), true}} << true
        << QList<TModalAnswer>{Give(false, {{QStringLiteral("Color"), int(clTeal)}})} << start;
    QTest::newRow("width above 100 is 100") << QVariantMap{{width, 250}} << true << QList<TModalAnswer>()
                                            << TPenState{true, 100, clRed, psDash, false};
    // Width 0 is raised to 1, which is the width the pen began with, hence the unchanged state.
    QTest::newRow("width below 1 is 1") << QVariantMap{{width, 0}} << true << QList<TModalAnswer>() << start;
}

void TstPenEditors::penEdits()
{
    QFETCH(QVariantMap, edit);
    QFETCH(bool, ok);
    QFETCH(QList<TModalAnswer>, colours);
    QFETCH(TPenState, expected);
    TChartPen pen(nullptr, clRed);
    pen.SetStyle(psDash);
    TModalSteps steps;
    // The editor asks first; its answer presses the colour button, whose dialog
    // asks next, opened on the swatch's colour.
    steps.Steps << [&](const TModalQuestion&) { return Give(ok, edit); };
    QList<int> openedOn;
    for (const TModalAnswer& colour : colours)
        steps.Steps << [&openedOn, colour](const TModalQuestion& q) {
            openedOn << q.Values.value(QStringLiteral("Color")).toInt();
            return colour;
        };
    EditChartPen(pen);
    QCOMPARE(StateOf(pen), expected);
    // A step left over means the colour dialog did not open, which the pen's state alone would not
    // show in the row with the cancelled colour.
    QVERIFY(steps.Steps.isEmpty());
    QCOMPARE(openedOn, colours.isEmpty() ? QList<int>() : QList<int>{int(clRed)});
}

void TstPenEditors::brushCancelRestoresAfterSeveralTries()
{
    TChartBrush brush(nullptr, clYellow, bsCross);
    TModalSteps steps;
    QList<ChartKit::TBrushStyle> seen;
    // This step runs while the editor is open, so it can click the real buttons. The two
    // Button1Click calls open colour dialogs that use up the steps queued below before this one
    // returns.
    steps.Steps << [&](const TModalQuestion&) {
        // The user tries styles and colours; each shows on the brush at once.
        auto* editor = TopLevel<TFmBrushEditor>();
        for (const int style : {int(bsSolid), int(bsFDiagonal), int(bsClear)}) {
            editor->StyleButtons->button(style)->click();
            seen << brush.Style();
        }
        editor->Button1Click();
        editor->Button1Click();
        // Cancel follows three styles and two colours, so undoing only the last change would leave
        // navy or bsFDiagonal behind.
        return Give(false, {});
    };
    QList<int> openedOn;
    for (const TColor chosen : {clNavy, clLime})
        steps.Steps << [&openedOn, chosen](const TModalQuestion& q) {
            openedOn << q.Values.value(QStringLiteral("Color")).toInt();
            return Give(true, {{QStringLiteral("Color"), int(chosen)}});
        };
    EditBrush(brush);
    QCOMPARE(seen, (QList<ChartKit::TBrushStyle>{bsSolid, bsFDiagonal, bsClear}));
    // Each colour dialog opens on the brush's colour as it stands.
    QCOMPARE(openedOn, (QList<int>{int(clYellow), int(clNavy)}));
    QVERIFY(steps.Steps.isEmpty());
    QCOMPARE(brush.Color(), clYellow);
    QCOMPARE(brush.Style(), bsCross);
}

void TstPenEditors::brushOkKeepsTheChoice()
{
    TChartBrush brush(nullptr, clYellow, bsSolid);
    TModalSteps steps;
    int shownStyle = -1;
    steps.Steps << [&](const TModalQuestion& q) {
        shownStyle = q.Values.value(QStringLiteral("Style")).toInt();
        // One answer picks the style and also presses the colour button, so the colour dialog's
        // step has to come next in the queue.
        return Give(true, {{QStringLiteral("Style"), int(bsDiagCross)}, {QStringLiteral("ChooseColor"), true}});
    };
    steps.Steps << [](const TModalQuestion&) { return Give(true, {{QStringLiteral("Color"), int(clMaroon)}}); };
    TFmBrushEditor editor;
    editor.Execute(brush);
    QCOMPARE(shownStyle, int(bsSolid));
    QCOMPARE(brush.Style(), bsDiagCross);
    QCOMPARE(brush.Color(), clMaroon);
    // Shape1 has to show the same colour and style as the brush after the edit.
    QCOMPARE(editor.Shape1->Color(), clMaroon);
    QCOMPARE(editor.Shape1->Style(), bsDiagCross);
}

QM_SHELL_TEST_MAIN(TstPenEditors)
#include "tst_peneditors.moc"
