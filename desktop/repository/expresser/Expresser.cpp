/*
 * Builds the expression editor: a plain text edit above a tabbed keyword list read from an XML
 * palette file. TabControl1Change fills the list and runs again when the tab, the extra keywords
 * or the comment display change; it keeps Comments parallel to the list rows, so a hovered row
 * finds its status text by number. Keyword clicks and the toolbar's choosers all write through
 * InsertText at the caret. The keyword path also needs the position stored at the mouse press,
 * before the text is inserted.
 */
#include "desktop/repository/expresser/Expresser.h"
#include "core/repository/designercore/DesignerElements.h"
#include "core/repository/designercore/DesignerFiles.h"
#include "core/repository/designercore/XmlText.h"

#include "core/common/UserUtil.h"
#include "desktop/common/ui/FontText.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Outlives the widgets: the destructor stores the shown tab and the next instance opens on it.
int ExpressTabIndex = 0;

namespace {

void SetStatus(const QString& text)
{
    if (FmMain)
        FmMain->SetStatusText(text, false);
}

// Splits at the first bar: "Sum(|adds" gives "Sum(" here and "adds" from Comment. Without a bar
// both return the whole entry, so the status line shows the word itself.
QString Keyword(const QString& entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    return bar < 0 ? entry : entry.left(bar);
}

QString Comment(const QString& entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    return bar < 0 ? entry : entry.mid(bar + 1);
}

} // namespace

TFmExpresser::TFmExpresser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FmExpresser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* toolBar = new QHBoxLayout;
    toolBar->setSpacing(1);
    const auto button = [&](QToolButton*& b, const char* name, const QString& hint, int image) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(ImageList1Icon(image));
        b->setAutoRaise(true);
        toolBar->addWidget(b);
    };
    button(TableBtn, "TableBtn", QStringLiteral("表和列"), 86);
    button(OpenDBFileBtn, "OpenDBFileBtn", QStringLiteral("数据库文件"), 7);
    button(OpenDBFolderBtn, "OpenDBFolderBtn", QStringLiteral("数据库文件夹"), 8);
    button(OpenFileBtn, "OpenFileBtn", QStringLiteral("文件"), 1);
    button(OpenFolderBtn, "OpenFolderBtn", QStringLiteral("文件夹"), 2);
    button(WordWrapBtn, "WordWrapBtn", QStringLiteral("文本自动换行"), 110);
    WordWrapBtn->setCheckable(true);
    toolBar->addStretch(1);
    layout->addLayout(toolBar);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    auto* expressPanel = new QWidget(splitter);
    auto* top = new QVBoxLayout(expressPanel);
    top->setContentsMargins(0, 0, 0, 0);
    auto* label3 = new QLabel(QStringLiteral("表达式(&E):"), expressPanel);
    ExpressEdit = new QTextEdit(expressPanel);
    ExpressEdit->setObjectName(QStringLiteral("ExpressEdit"));
    ExpressEdit->setAcceptRichText(false);
    label3->setBuddy(ExpressEdit);
    top->addWidget(label3);
    top->addWidget(ExpressEdit, 1);

    auto* auxPanel = new QWidget(splitter);
    auto* bottom = new QVBoxLayout(auxPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    auto* label4 = new QLabel(QStringLiteral("辅助(&P):"), auxPanel);
    KeywordBox = new QListWidget(auxPanel);
    KeywordBox->setObjectName(QStringLiteral("KeywordBox"));
    // Lets itemEntered fire while no button is pressed.
    KeywordBox->setMouseTracking(true);
    KeywordBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events of an item view arrive at its viewport, so a filter on the box itself would
    // miss them.
    KeywordBox->viewport()->installEventFilter(this);
    label4->setBuddy(KeywordBox);
    TabControl1 = new QTabBar(auxPanel);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setShape(QTabBar::RoundedSouth);
    TabControl1->setExpanding(false);
    KeywordBox->setMinimumHeight(40);
    bottom->addWidget(label4);
    bottom->addWidget(KeywordBox, 1);
    bottom->addWidget(TabControl1);
    splitter->addWidget(expressPanel);
    splitter->addWidget(auxPanel);
    splitter->setSizes({225, 157});
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);

    PopupMenu1 = new QMenu(this);
    HintMenu = PopupMenu1->addAction(QStringLiteral("在列表框中显示注释(&H)"));
    HintMenu->setCheckable(true);

    ShowComments = OptionSet && OptionSet->ReadInteger(QStringLiteral("View"), QStringLiteral("ListHint"), 0) != 0;
    const QString file = DesignerFiles::PaletteFile();
    QFile f(file);
    // Throwing here ends construction, so the destructor does not run and ExpressTabIndex keeps
    // its value.
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能读取文件 [%1]: %2").arg(file, f.errorString()));
    XmlText::ParseBytes(FPalette, f.readAll());
    LoadPaletteTabs();
    TabControl1->setMinimumHeight(TabControl1->sizeHint().height());
    // The palette may have fewer tabs than the remembered index needs; the first tab then stays
    // current.
    if (ExpressTabIndex < TabControl1->count())
        TabControl1->setCurrentIndex(ExpressTabIndex);
    // Called directly because the tab signal is connected only below.
    TabControl1Change();

    connect(TabControl1, &QTabBar::currentChanged, this, Guarded([this] { TabControl1Change(); }));
    connect(KeywordBox, &QListWidget::itemClicked, this, Guarded([this](QListWidgetItem* item) { KeywordBoxClick(item); }));
    connect(KeywordBox, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) { KeywordBoxMouseMove(item); });
    connect(KeywordBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        HintMenu->setChecked(ShowComments);
        PopupMenu1->exec(KeywordBox->viewport()->mapToGlobal(at));
    });
    connect(HintMenu, &QAction::triggered, this, Guarded([this] { HintMenuClick(); }));
    connect(WordWrapBtn, &QToolButton::clicked, this, Guarded([this] { WordWrapBtnClick(); }));
    connect(ExpressEdit, &QTextEdit::cursorPositionChanged, this, [this] { ExpressEditSelectionChange(); });
    connect(TableBtn, &QToolButton::clicked, this, Guarded([this] { TableBtnClick(); }));
    connect(OpenDBFileBtn, &QToolButton::clicked, this, Guarded([this] { OpenDBFileBtnClick(); }));
    connect(OpenDBFolderBtn, &QToolButton::clicked, this, Guarded([this] { OpenDBFolderBtnClick(); }));
    connect(OpenFileBtn, &QToolButton::clicked, this, Guarded([this] { OpenFileBtnClick(); }));
    connect(OpenFolderBtn, &QToolButton::clicked, this, Guarded([this] { OpenFolderBtnClick(); }));
}

TFmExpresser::~TFmExpresser()
{
    // An empty tab bar reports -1, stored as 0. The child widgets still exist here; QWidget
    // deletes them afterwards.
    ExpressTabIndex = TabControl1->currentIndex() < 0 ? 0 : TabControl1->currentIndex();
    SetStatus(QString());
}

QString TFmExpresser::GetExpressionText() const
{
    return ExpressEdit->toPlainText();
}

void TFmExpresser::SetExpressionText(const QString& text)
{
    ExpressEdit->setPlainText(text);
    ExpressEdit->moveCursor(QTextCursor::End);
}

void TFmExpresser::SetExtraKeywords(const QStringList& words)
{
    ExtraKeywords = words;
    TabControl1Change();
}

// Keeps edit, scroll bar and button in step. setChecked does not emit clicked, so WordWrapBtnClick
// is not started again.
void TFmExpresser::SetWordWrap(bool wrap)
{
    ExpressEdit->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    ExpressEdit->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    WordWrapBtn->setChecked(wrap);
}

void TFmExpresser::ApplyOptions()
{
    // Wrapping is on unless a stored 0 turns it off, also when there is no OptionSet.
    SetWordWrap(!OptionSet || OptionSet->ReadInteger(QStringLiteral("View"), QStringLiteral("WordWrap"), 1) != 0);
    TFontSpec spec;
    if (OptionSet && StringToFont(spec, OptionSet->ReadString(QStringLiteral("View"), QStringLiteral("MemoFont"), QString())))
        ExpressEdit->setFont(FontOfSpec(spec, ExpressEdit->font()));
}

void TFmExpresser::LoadPaletteTabs()
{
    // Removing and adding tabs changes the current one; unblocked, a connected TabControl1Change
    // would run on a half-built list.
    const QSignalBlocker block(TabControl1);
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    KeywordBox->clear();
    Comments.clear();
    FTabSelection.clear();
    for (const pugi::xml_node tab : DesignerElements::Children(FPalette.document_element())) {
        TabControl1->addTab(XmlText::Name(tab));
        FTabSelection.append(0);
    }
}

void TFmExpresser::TabControl1Change()
{
    // ShownTab is the tab being left, as the bar already reports the new one. Its row must be read
    // before the list is cleared, which resets the current row.
    if (ShownTab >= 0 && ShownTab < FTabSelection.size())
        FTabSelection[ShownTab] = KeywordBox->currentRow();
    KeywordBox->clear();
    Comments.clear();
    const int current = TabControl1->currentIndex();
    const QList<pugi::xml_node> tabs = DesignerElements::Children(FPalette.document_element());
    if (current >= 0 && current < tabs.size()) {
        for (const pugi::xml_node entry : DesignerElements::Children(tabs[current])) {
            const QString s = QString::fromUtf8(entry.text().get());
            const bool commented = ShowComments && s.contains(QLatin1Char('|'));
            // The two spaces and bracket also mark where KeywordBoxClick cuts the comment off
            // again: "Sum(  [adds]" becomes "Sum(".
            KeywordBox->addItem(commented ? Keyword(s) + QStringLiteral("  [") + Comment(s) + QLatin1Char(']') : Keyword(s));
            Comments.append(Comment(s));
        }
    }
    // Extra keywords follow the palette's on every tab and serve as their own comments, which
    // keeps the row numbers matched.
    for (const QString& word : ExtraKeywords) {
        KeywordBox->addItem(word);
        Comments.append(word);
    }
    // A remembered row past the end, possible after the extra keywords shrink, selects nothing.
    const int selected = current >= 0 && current < FTabSelection.size() ? FTabSelection[current] : -1;
    if (selected >= 0 && selected < KeywordBox->count())
        KeywordBox->setCurrentRow(selected);
    else
        KeywordBox->setCurrentRow(-1);
    ShownTab = current;
}

// Replaces any selection. The copied cursor ends after the added space and is set back, so the
// next insert follows on.
void TFmExpresser::InsertText(const QString& text)
{
    QTextCursor cursor = ExpressEdit->textCursor();
    cursor.insertText(text + QLatin1Char(' '));
    ExpressEdit->setTextCursor(cursor);
}

void TFmExpresser::KeywordBoxMouseDown()
{
    // The keyword will replace the selection, so it begins at the selection's start; the click
    // itself arrives on release.
    CaretPos = ExpressEdit->textCursor().selectionStart();
}

void TFmExpresser::KeywordBoxClick(QListWidgetItem* item)
{
    if (!item)
        return;
    QString e = item->text();
    if (ShowComments && e.contains(QStringLiteral("  [")))
        e = e.left(e.indexOf(QStringLiteral("  [")));
    InsertText(e);
    const qsizetype paren = e.indexOf(QLatin1Char('('));
    // With CaretPos 10, "Sum()" has its parenthesis at 3 and gives 14, just inside it; "And" gives
    // 10 + 3 + 1 = 14, after the added space.
    CaretPos += paren >= 0 ? int(paren) + 1 : int(e.size()) + 1;
    // As the mouse is released: the caret goes where the keyword wants it.
    ExpressEdit->setFocus();
    QTextCursor cursor = ExpressEdit->textCursor();
    cursor.setPosition(qMin(CaretPos, int(ExpressEdit->toPlainText().size())));
    ExpressEdit->setTextCursor(cursor);
}

void TFmExpresser::KeywordBoxMouseMove(QListWidgetItem* item)
{
    const int row = item ? KeywordBox->row(item) : -1;
    SetStatus(row >= 0 && row < Comments.size() ? Comments[row] : QString());
}

bool TFmExpresser::eventFilter(QObject* watched, QEvent* event)
{
    // The press must be noted before the list handles it. A move over the blank area clears the
    // status, because itemEntered fires only over items.
    if (watched == KeywordBox->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            KeywordBoxMouseDown();
        else if (event->type() == QEvent::MouseMove && !KeywordBox->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            SetStatus(QString());
    }
    // The base returns false, so the list still gets the event.
    return QWidget::eventFilter(watched, event);
}

void TFmExpresser::HintMenuClick()
{
    // A checkable action flips before triggered is sent, so this is already the new state.
    ShowComments = HintMenu->isChecked();
    if (OptionSet)
        OptionSet->WriteBool(QStringLiteral("View"), QStringLiteral("ListHint"), ShowComments);
    // The refill yields the same entries in the same order, so the row number still names the same
    // keyword.
    const int selected = KeywordBox->currentRow();
    TabControl1Change();
    KeywordBox->setCurrentRow(selected);
}

void TFmExpresser::WordWrapBtnClick()
{
    // Toggles from the edit's mode, not from the button, which its own click has already flipped.
    SetWordWrap(ExpressEdit->lineWrapMode() == QTextEdit::NoWrap);
}

void TFmExpresser::ExpressEditSelectionChange()
{
    const QTextCursor cursor = ExpressEdit->textCursor();
    // Qt counts from 0, the status line from 1, so an empty text shows "1 : 1". A wrapped
    // paragraph is one block, so its screen lines are not counted apart.
    SetStatus(QStringLiteral("%1 : %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

void TFmExpresser::TableBtnClick()
{
    QStringList chosen;
    // Two chosen fields A and B go in as "A,B" and a space; a refused choice inserts nothing.
    if (DialogSet && DialogSet->SelectTableFields(chosen, QString()))
        InsertText(chosen.join(QLatin1Char(',')));
}

void TFmExpresser::OpenDBFileBtnClick()
{
    if (!DialogSet)
        return;
    const QString path = DialogSet->ChooseRepositoryPath(QString(), false);
    if (!path.isEmpty())
        InsertText(path);
}

void TFmExpresser::OpenDBFolderBtnClick()
{
    QString folder, name;
    // Only the folder is used; the name the dialog fills in is dropped.
    if (DialogSet && DialogSet->ChooseDatabaseAndName(folder, name, false, false) && !folder.isEmpty())
        InsertText(folder);
}

void TFmExpresser::OpenFileBtnClick()
{
    if (!DialogSet)
        return;
    // Trimming makes an answer of blanks count as none.
    const QString files = DialogSet->ChooseOpenFiles(QString(), true).trimmed();
    if (!files.isEmpty())
        InsertText(files);
}

void TFmExpresser::OpenFolderBtnClick()
{
    if (!DialogSet)
        return;
    const QString folder = DialogSet->ChooseFolder(QString(), QString());
    if (!folder.isEmpty())
        InsertText(folder);
}
