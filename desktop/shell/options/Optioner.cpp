/*
 * Fills the tabbed options dialog, lets the user pick fonts and colours, and hands the values on
 * when the dialog is confirmed. The line edits hold each font and colour as text; the labels and
 * colour swatches are only views derived from them, which UpdateValueViews refreshes after the
 * code changes an edit. The constructor builds the form, wires the pickers by object name and then
 * loads the defaults from the settings key table. CanAccept checks the scan interval before it
 * calls StoreValues, so a refused interval stores nothing.
 */
#include "desktop/shell/options/Optioner.h"
#include "desktop/shell/options/OptionControls.h"
#include "core/common/settings/SettingsKeyTable.h"
#include "desktop/common/ui/FontText.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Colors.h"
#include "platform/base/Exception.h"
#include "platform/base/ModalSeam.h"
#include "ui_Optioner.h"
#include "desktop/shell/Guarded.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Other names are derived from these: View_TableFont has the button Btn_View_TableFont and the
// label TableFontText. Renaming a widget in the form breaks the lookups, several of which use the
// found pointer without a test.
const QStringList FontEdits = {QStringLiteral("View_TableFont"), QStringLiteral("View_TitleFont"),
                               QStringLiteral("View_MemoFont")};
const QStringList ColorEdits = {QStringLiteral("View_TableColor"), QStringLiteral("View_TitleColor"),
                                QStringLiteral("View_SelRowColor")};

QIcon ColorSwatch(TColor color)
{
    QPixmap pixmap(28, 14);
    // Red lies in the high byte of the three: 0xFF8000 splits into 255, 128 and 0.
    const quint32 rgb = ColorToRgb(color);
    pixmap.fill(QColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so 28 by
    // 14 is reduced to 27 by 13 to keep the whole frame visible.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

TFmOptioner::TFmOptioner(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmOptioner"));
    setWindowTitle(QStringLiteral("选项"));
    // The ui object may go at the end of the constructor because the widgets belong to the client
    // area; later code finds them by name, except for the page control kept here.
    Ui::TFmOptioner ui;
    ui.setupUi(ClientArea());
    PageControl1 = ui.PageControl1;
    PageControl1->setAttribute(Qt::WA_Hover);
    for (QPushButton* button : ClientArea()->findChildren<QPushButton*>()) {
        const QString name = button->objectName();
        // Dropping the first four characters turns Btn_View_TableFont into View_TableFont.
        // ResetFontBtn becomes tFontBtn, matches neither list and is connected separately below.
        if (FontEdits.contains(name.mid(4)))
            connect(button, &QPushButton::clicked, this, Guarded([this, button] { ChooseFontFor(button); }));
        else if (ColorEdits.contains(name.mid(4)))
            connect(button, &QPushButton::clicked, this, Guarded([this, button] { ChooseColorFor(button); }));
    }
    connect(ui.ResetFontBtn, &QPushButton::clicked, this, &TFmOptioner::ResetFontBtnClick);
    connect(ui.ResetColorBtn, &QPushButton::clicked, this, &TFmOptioner::ResetColorBtnClick);
    SetInitialStates();
    resize(535, 467);
    RunCreateHandler();
}

void TFmOptioner::SetInitialStates()
{
    // What the readers take while a key is absent; a dialog confirmed on a fresh
    // settings file thus writes the values that were in effect already.
    for (QWidget* control : OptionControls(this)) {
        const QString name = control->objectName();
        // The first underscore divides the name: TSK_ScanInterval gives section TSK and key
        // ScanInterval. OptionControls returns only names with an underscore, so bar is not -1
        // here.
        const int bar = int(name.indexOf(QLatin1Char('_')));
        const TSettingsKey* key = FindSettingsKey(name.left(bar), name.mid(bar + 1));
        // A control without an entry in the key table keeps the value the form gave it.
        if (!key)
            continue;
        switch (OptionControlKind(control)) {
        case TOptionControlKind::CheckBox:
            SetOptionControlValue(control, key->Default.toInt() != 0);
            break;
        case TOptionControlKind::IndexList:
        case TOptionControlKind::UpDown:
            SetOptionControlValue(control, key->Default.toInt());
            break;
        default:
            SetOptionControlValue(control, key->Default);
            break;
        }
    }
    UpdateValueViews();
}

// Gives null for a null button or when no edit carries the derived name; ChooseFont and
// ChooseColor then do nothing.
QLineEdit* TFmOptioner::FindValueEdit(const QObject* button) const
{
    if (!button)
        return nullptr;
    QObject* owner = ClientArea();
    return owner->findChild<QLineEdit*>(button->objectName().mid(4));
}

void TFmOptioner::ChooseFont(QLineEdit* edit)
{
    if (!edit)
        return;
    // An empty or malformed text leaves the dialog on its own font.
    TFontSpec spec;
    StringToFont(spec, edit->text());
    // An answer from the seam replaces the Qt dialog altogether. Its text goes into the edit as it
    // is, and a refusal leaves the edit unchanged.
    if (const auto answer = AnswerFromSeam({QStringLiteral("Font"), windowTitle(), QString(), {{QStringLiteral("Font"), FontToString(spec)}}})) {
        if (answer->Accepted)
            edit->setText(answer->Values.value(QStringLiteral("Font")).toString());
        UpdateValueViews();
        return;
    }
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontOfSpec(spec, font()), this);
    if (!ok)
        return;
    spec.Name = chosen.family();
    // pointSize() is -1 for a font sized in pixels; the earlier size is kept then.
    spec.Size = chosen.pointSize() > 0 ? chosen.pointSize() : spec.Size;
    spec.Bold = chosen.bold();
    spec.Italic = chosen.italic();
    spec.Underline = chosen.underline();
    spec.StrikeOut = chosen.strikeOut();
    // QFontInfo gives the pixel size even for a font set in points, where QFont itself reports -1.
    // The height is stored negative, so 12 pixels become -12.
    spec.Height = -QFontInfo(chosen).pixelSize();
    edit->setText(FontToString(spec));
    UpdateValueViews();
}

void TFmOptioner::ChooseColor(QLineEdit* edit)
{
    if (!edit)
        return;
    // An empty edit starts the picker at black. Text that is not an integer throws before a dialog
    // opens, and the edit keeps it.
    TColor start = clBlack;
    if (!edit->text().isEmpty()) {
        bool ok = false;
        start = edit->text().toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(edit->text()));
    }
    if (const auto answer = AnswerFromSeam({QStringLiteral("Color"), windowTitle(), QString(), {{QStringLiteral("Color"), start}}})) {
        if (answer->Accepted)
            edit->setText(QString::number(answer->Values.value(QStringLiteral("Color")).toInt()));
        UpdateValueViews();
        return;
    }
    const quint32 rgb = ColorToRgb(start);
    const QColor chosen = QColorDialog::getColor(QColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)), this);
    // A cancelled colour dialog returns an invalid colour.
    if (!chosen.isValid())
        return;
    edit->setText(QString::number(RgbToColor(chosen.red(), chosen.green(), chosen.blue())));
    UpdateValueViews();
}

void TFmOptioner::ChooseFontFor(QObject* button)
{
    ChooseFont(FindValueEdit(button));
}

void TFmOptioner::ChooseColorFor(QObject* button)
{
    ChooseColor(FindValueEdit(button));
}

void TFmOptioner::Btn_View_TableFontClick()
{
    // sender() is null when the method is called directly instead of through a signal, so the
    // button is then looked up by name.
    ChooseFontFor(sender() ? sender() : findChild<QPushButton*>(QStringLiteral("Btn_View_TableFont")));
}

void TFmOptioner::Btn_View_TableColorClick()
{
    ChooseColorFor(sender() ? sender() : findChild<QPushButton*>(QStringLiteral("Btn_View_TableColor")));
}

void TFmOptioner::ResetFontBtnClick()
{
    // The dialog's own font: "宋体", GB2312, height -12, the window-text colour.
    TFontSpec font;
    font.Color = clWindowText;
    const QString text = FontToString(font);
    // Only the edits change here; the settings are not written until the dialog is accepted.
    for (const QString& name : FontEdits)
        findChild<QLineEdit*>(name)->setText(text);
    UpdateValueViews();
}

void TFmOptioner::ResetColorBtnClick()
{
    // The indexes follow the order of ColorEdits: table, title, selected row. Reordering that list
    // would swap the reset colours.
    findChild<QLineEdit*>(ColorEdits[0])->setText(QString::number(clWindow));
    findChild<QLineEdit*>(ColorEdits[1])->setText(QString::number(clBtnFace));
    findChild<QLineEdit*>(ColorEdits[2])->setText(QString::number(clInfoBk));
    UpdateValueViews();
}

void TFmOptioner::UpdateValueViews()
{
    for (const QString& name : FontEdits) {
        auto* label = findChild<QLabel*>(name.mid(5) + QStringLiteral("Text"));
        TFontSpec font;
        if (!StringToFont(font, findChild<QLineEdit*>(name)->text()))
            label->setText(QStringLiteral("默认"));
        else
            label->setText(QStringLiteral("%1, %2").arg(font.Name).arg(font.Size));
    }
    for (const QString& name : ColorEdits) {
        auto* button = findChild<QPushButton*>(QStringLiteral("Btn_") + name);
        auto* label = findChild<QLabel*>(name.mid(5) + QStringLiteral("Text"));
        const QString text = findChild<QLineEdit*>(name)->text();
        bool ok = false;
        const TColor color = text.toInt(&ok);
        const TSettingsKey* key = FindSettingsKey(QStringLiteral("View"), name.mid(5));
        // A failed conversion leaves 0 in color, so ok decides. The text "abc" shows the default
        // colour with "abc" beside it, an empty text shows the default colour and the default
        // label, and a valid number shows its swatch alone.
        const TColor shown = ok ? color : (key ? key->Default.toInt() : clWindow);
        button->setIcon(ColorSwatch(shown));
        label->setText(text.isEmpty() ? QStringLiteral("默认") : (ok ? QString() : text));
    }
}

QVariantMap TFmOptioner::ModalValues() const
{
    QVariantMap values;
    for (QWidget* control : OptionControls(this))
        values.insert(control->objectName(), OptionControlValue(control));
    // Page has no underscore, so it cannot collide with the name of an option control.
    values.insert(QStringLiteral("Page"), PageControl1->currentIndex());
    return values;
}

void TFmOptioner::TakeModalValues(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() == QLatin1String("Page")) {
            PageControl1->setCurrentIndex(it.value().toInt());
            continue;
        }
        // Names that match no option control are skipped, so a partial or foreign map changes just
        // what it can.
        if (QWidget* control = FindOptionControl(this, it.key()))
            SetOptionControlValue(control, it.value());
    }
    UpdateValueViews();
}

bool TFmOptioner::CanAccept()
{
    // A scan period that is no whole number, or 0, would stop or race the task
    // timer; refuse it here instead of storing it.
    auto* interval = findChild<QLineEdit*>(QStringLiteral("TSK_ScanInterval"));
    bool ok = false;
    const int seconds = interval->text().trimmed().toInt(&ok);
    if (!ok || !Settings::IsValidScanInterval(seconds)) {
        // The edit must lie directly on its tab page, because setCurrentWidget accepts only a
        // page. The page comes to the front first so that the focus lands on a visible field.
        PageControl1->setCurrentWidget(interval->parentWidget());
        interval->setFocus();
        ShowMsgBox(QStringLiteral("扫描任务列表周期(秒)必须是 1 到 %1 之间的整数.").arg(Settings::MaxScanInterval), mbWarning);
        return false;
    }
    // Without a StoreValues callback the dialog closes as accepted and stores nothing itself.
    if (!StoreValues)
        return true;
    try {
        StoreValues();
    } catch (const Exception& e) {
        // The settings file cannot take them (damaged, read-only, a full disk): said,
        // and the dialog stays open with what the user entered.
        ShowMsgBox(e.Message(), mbError);
        return false;
    }
    return true;
}
