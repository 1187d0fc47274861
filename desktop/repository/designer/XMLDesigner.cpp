/*
 * Edits an XML document as a tree of elements beside a grid of the selected element's attributes.
 * Loading parses the text into XMLDocument1 and reads the kind's schema into XMLDocument2.
 * BuildTree then makes tree items that hold raw handles into XMLDocument1, and selecting an item
 * refills the grid. A grid edit goes straight into the XML, and commands that change the structure
 * must keep the XML and the tree in the same order. Leaving a row, saving, previewing and
 * navigating first validate the row, and a failed check stops the step. FRows, FRowsElement and
 * the grid's rows describe one element and are replaced together.
 */
#include "desktop/repository/designer/XMLDesigner.h"
#include "desktop/repository/designer/AttributeDelegate.h"
#include "core/repository/designercore/DesignerElements.h"
#include "core/repository/designercore/DesignerFiles.h"
#include "core/repository/designercore/DocumentGaps.h"
#include "core/repository/designercore/TaskDocument.h"
#include "core/repository/designercore/XmlText.h"
#include "core/common/db/UserDatabases.h"
#include "ui_XMLDesigner.h"

#include "core/common/settings/OptionSet.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/forms/pickers/DateTimeSelector.h"
#include "desktop/forms/propertyeditor/ChooserDialogs.h"
#include "desktop/forms/treeframes/TreeViewer.h"
#include "desktop/common/ui/TreeHistory.h"
#include "platform/data/Database.h"
#include "platform/base/Colors.h"
#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"
#include "core/query/ParseAna.h"
#include "core/query/QueryHeader.h"
#include "core/query/QueryRunners.h"
#include "core/shell/Abort.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/DocumentVersionSave.h"
#include "core/common/db/DocumentStore.h"

#include <QColorDialog>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The item data under this role is the address of the pugi node that the item shows. It is valid
// only while that node stays in XMLDocument1, so an item has to go before its element does.
constexpr int ElementRole = Qt::UserRole + 1;

// Where a third entry is given, it is the getter that tells whether the command can run now.
// InsertItem, ClearChildren and Preview have none and do their own checks when called.
const TCommandsOf<TFmXMLDesigner> XMLDesignerCommands{
    {"InsertItem", &TFmXMLDesigner::InsertItem},
    {"CloneNode", &TFmXMLDesigner::CloneNode, &TFmXMLDesigner::GetCloneNodeEnabled},
    {"ClearChildren", &TFmXMLDesigner::ClearChildren},
    {"DeleteMethod", &TFmXMLDesigner::DeleteMethod, &TFmXMLDesigner::GetDeleteMethodEnabled},
    {"Preview", &TFmXMLDesigner::Preview},
    {"NewMethod", &TFmXMLDesigner::NewMethod, &TFmXMLDesigner::GetNewMethodEnabled},
    {"SaveMethod", &TFmXMLDesigner::SaveMethod, &TFmXMLDesigner::GetSaveMethodEnabled},
    {"SaveAsMethod", &TFmXMLDesigner::SaveAsMethod, &TFmXMLDesigner::GetSaveAsMethodEnabled},
    {"PriorMethod", &TFmXMLDesigner::PriorMethod, &TFmXMLDesigner::GetPriorMethodEnabled},
    {"NextMethod", &TFmXMLDesigner::NextMethod, &TFmXMLDesigner::GetNextMethodEnabled},
    {"PriorLevelMethod", &TFmXMLDesigner::PriorLevelMethod, &TFmXMLDesigner::GetPriorLevelMethodEnabled},
};

// DocumentKind is kept with its dot, while schemas, templates and help topics are looked up
// without it: ".QRY" gives "QRY", and "QRY" is returned as it is.
QString KindLetters(const QString& documentKind)
{
    return documentKind.startsWith(QLatin1Char('.')) ? documentKind.mid(1) : documentKind;
}

QString FileNamePart(const QString& path)
{
    // With no backslash lastIndexOf gives -1, so the cut starts at 0 and the whole text is
    // returned.
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString ExtensionOf(const QString& path)
{
    // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
    // "a.b\c" gives an empty text and "a\b.QRY" gives ".QRY", dot included.
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// Turns a missing dialog service into an exception with a message, so callers can use the
// reference without a null check.
TDialogSet& Dialogs()
{
    if (!DialogSet)
        throw Exception(QStringLiteral("对话框服务还没有建立."));
    return *DialogSet;
}

} // namespace

// A null item, or one with no stored handle, gives an empty xml_node, which tests false. Callers
// rely on this instead of checking the item and the element separately.
pugi::xml_node NodeElement(const QTreeWidgetItem* node)
{
    if (!node)
        return {};
    // An item without this data yields 0 here, and a pugi node made from a null pointer is the
    // empty node.
    const quintptr raw = node->data(0, ElementRole).value<quintptr>();
    return pugi::xml_node(reinterpret_cast<pugi::xml_node_struct*>(raw));
}

TFmXMLDesigner::TFmXMLDesigner(QWidget* parent) : TFmMDIChild(parent), ui(new Ui::TFmXMLDesigner)
{
    setObjectName(QStringLiteral("FmXMLDesigner"));
    ui->setupUi(this);
    resize(505, 358);
    // Inside the main window the frame takes the room the designer is laid out for,
    // with its title bar and border around it.
    if (SubWindow())
        SubWindow()->resize(515, 392);
    FmTreeViewer1 = new TFmTreeViewer(ui->TreePlace);
    FmTreeViewer1->setObjectName(QStringLiteral("FmTreeViewer1"));
    FmTreeViewer1->SetCaptionMethod(QString());
    auto* place = new QHBoxLayout(ui->TreePlace);
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(FmTreeViewer1);
    ui->Splitter1->setSizes({241, 264});
    ui->Splitter1->setStretchFactor(1, 1);
    FTreeView = FmTreeViewer1->TreeView();
    FTreeView->setHeaderHidden(true);
    FTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTreeView->setDragEnabled(true);
    FTreeView->setAcceptDrops(true);
    FTreeView->setDropIndicatorShown(true);
    FTreeView->setDragDropMode(QAbstractItemView::DragDrop);
    // Drag and drop events reach the viewport, not the tree widget itself, so the filter has to
    // sit there for eventFilter to see them.
    FTreeView->viewport()->installEventFilter(this);

    FValueEditor = ui->ValueEditor;
    FValueEditor->horizontalHeader()->resizeSection(0, 150);
    // One line a row, as a list of properties reads best.
    FValueEditor->verticalHeader()->setDefaultSectionSize(FValueEditor->fontMetrics().height() + 8);
    // The delegate asks for a row's description each time through this lookup instead of keeping a
    // pointer, because FRows is rebuilt whenever another element is selected. A row outside FRows
    // gives null.
    FValueEditor->setItemDelegateForColumn(
        1, new TAttributeDelegate([this](int row) { return row >= 0 && row < FRows.size() ? &FRows[row] : nullptr; },
                                  [this] { RunGuarded([this] { ValueEditorEditButtonClick(); }); }, this));
    // Only a change of the value column in the current row is a user's edit. Texts set while the
    // rows are being built must not be written back to the document or mark it modified.
    connect(FValueEditor, &QTableWidget::itemChanged, this, Guarded([this](QTableWidgetItem* item) {
                if (!FBuildingRows && item->column() == 1 && item->row() == FValueEditor->currentRow())
                    ValueEditorStringsChange();
            }));
    connect(FValueEditor, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int previousRow, int previousColumn) {
                CurrentCellChanged(row, column, previousRow, previousColumn);
            });

    // OnChanging can refuse a move by returning false, which keeps the user on an element whose
    // current row is invalid. OnChange runs afterwards and loads the new element's rows.
    FmTreeViewer1->OnChanging = [this](QTreeWidgetItem*) { return TreeViewChanging(); };
    FmTreeViewer1->OnChange = [this](QTreeWidgetItem* node) { RunGuarded([&] { FmTreeViewer1TreeViewChange(node); }); };
    FmTreeViewer1->History()->OnHistoryJump = [this] { ValidateCurrentRow(); };
    // This comes last, when the tree, the grid and their handlers are all in place for whatever
    // the create handler does.
    RunCreateHandler();
}

TFmXMLDesigner::~TFmXMLDesigner()
{
    // The tree's items point into the document: they go first.
    FmTreeViewer1->OnChanging = nullptr;
    // With both handlers gone, clearing the tree cannot start a row check or refill the grid while
    // the window is being taken down.
    FmTreeViewer1->OnChange = nullptr;
    FTreeView->clear();
    delete ui;
}

void TFmXMLDesigner::FormCreate()
{
    TFmMDIChild::FormCreate();
}

// The topic follows the kind: a document of kind ".QRY" asks for "QRYDesigner".
QString TFmXMLDesigner::GetHelpTopic() const
{
    return KindLetters(DocumentKind) + QStringLiteral("Designer");
}

void TFmXMLDesigner::ApplyFormOptions()
{
    // 50 is used both when there is no option set and when the option has no stored value. The
    // number is passed to NodeCaption for the tree captions.
    HintCharCount = OptionSet ? OptionSet->ReadInteger(QStringLiteral("View"), QStringLiteral("HintCharCount"), 50) : 50;
}

void TFmXMLDesigner::LoadSchema()
{
    XMLDocument2.Load(KindLetters(DocumentKind));
}

void TFmXMLDesigner::SetCaption(const QString& path)
{
    SetCaptionSuffix(this, path.isEmpty() ? QString() : FileNamePart(path));
}

// Starts from the kind's template. The kind is stored with its dot, "QRY" becoming ".QRY", to
// match what ExtensionOf returns for loaded documents. No database name or path is set, so
// SaveMethod asks for a place as long as the path is empty. A missing or unreadable template
// throws before the tree is built.
void TFmXMLDesigner::NewDocument(const QString& kind)
{
    DocumentKind = QLatin1Char('.') + kind;
    LoadSchema();
    const QString file = DesignerFiles::TemplateFile(kind);
    if (file.isEmpty())
        throw Exception(QStringLiteral("[%1] 没有找到.").arg(QStringLiteral("XML\\") + kind + QStringLiteral("Default.XML")));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能读取文件 [%1]: %2").arg(file, f.errorString()));
    XmlText::ParseBytes(XMLDocument1, f.readAll());
    BuildTree();
}

// Fills the window from text that was already read. The kind comes from the path's extension and
// must be known before the schema loads, and the schema must be loaded before BuildTree asks it
// for icons. Blank text opens the kind's template instead. This also serves as the reload step of
// SaveDocument.
void TFmXMLDesigner::LoadDocument(const QString& databaseName, const QStringList& xmlLines, const QString& path)
{
    DatabaseName = databaseName;
    DocumentPath = path;
    // The version is remembered at load time, so that a later save in place can be checked against
    // the document as it was opened.
    FVersion = LoadedDocumentVersion(path);
    DocumentKind = ExtensionOf(path);
    LoadSchema();
    SetCaption(path);
    const QString file = DesignerFiles::TemplateFile(KindLetters(DocumentKind));
    // Lines holding nothing but white space count as empty too, so such a document gets the
    // template and not a parse error.
    const bool empty = xmlLines.join(QString()).trimmed().isEmpty();
    try {
        if (!empty) {
            XmlText::Parse(XMLDocument1, xmlLines);
        } else if (!file.isEmpty()) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                XmlText::ParseBytes(XMLDocument1, f.readAll());
        }
    } catch (const Exception& e) {
        // A document that cannot be read is not edited in place: the window opens
        // the kind's template, unsaved, and says why; the stored text stays as it was
        // until the user saves.
        if (file.isEmpty())
            throw;
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            XmlText::ParseBytes(XMLDocument1, f.readAll());
        BuildTree();
        ShowMsgBox(QStringLiteral("文件 [%1] 不能打开: %2\n现以模板新建该文件.").arg(FileNamePart(path), e.Message()), mbWarning);
        // The window now shows template text in place of the stored one, so it counts as changed
        // and closing it asks first.
        Modified = true;
        return;
    }
    // Reached with no root when the text was blank and the template was absent or could not be
    // opened. The designer needs a root, since every insert starts from a selected element.
    if (!XMLDocument1.document_element())
        throw Exception(QStringLiteral("文件 [%1] 没有根元素, 又没有模板可用.").arg(FileNamePart(path)));
    BuildTree();
}

// Makes the item for one element and its link to the XML. With a parent, an index from 0 up to the
// last child inserts before that child, and any other index appends. Without a parent the item is
// returned loose and the caller owns it until it is put into the tree.
QTreeWidgetItem* TFmXMLDesigner::AddNode(QTreeWidgetItem* parent, pugi::xml_node element, int index)
{
    auto* node = new QTreeWidgetItem;
    node->setText(0, NodeCaption(element, HintCharCount));
    const QString name = XmlText::Name(element);
    // Icons are cached by element name, so a large document with many elements of one name looks
    // the image up once.
    auto icon = FIcons.constFind(name);
    if (icon == FIcons.cend())
        icon = FIcons.insert(name, ImageList1Icon(GetElementImageIndex(name)));
    node->setIcon(0, *icon);
    node->setData(0, ElementRole, QVariant::fromValue(quintptr(element.internal_object())));
    if (!parent)
        return node;  // the caller puts it into the tree once its subtree is made
    if (index < 0 || index >= parent->childCount())
        parent->addChild(node);
    else
        parent->insertChild(index, node);
    return node;
}

// Rebuilds everything that depends on XMLDocument1. It has to run after each parse, because the
// old items still hold handles to nodes that the parse replaced.
void TFmXMLDesigner::BuildTree()
{
    {
        // The view's signals stay blocked so that clearing and filling do not run the selection
        // handlers on a half-built tree.
        const QSignalBlocker block(FTreeView);
        FTreeView->setUpdatesEnabled(false);
        const auto end = qScopeGuard([this] { FTreeView->setUpdatesEnabled(true); });
        FTreeView->clear();
        FmTreeViewer1->History()->Clear();
        const pugi::xml_node root = XMLDocument1.document_element();
        if (root) {
            // The whole tree is made apart and handed to the view at once.
            QTreeWidgetItem* node = AddNode(nullptr, root);
            AddChildNodes(root, node);
            FTreeView->addTopLevelItem(node);
            // Opens the root, its first child, that child's first child and so on, leaving the
            // other branches closed. Expansion belongs to the view, so this works only after the
            // item has been added to it.
            for (QTreeWidgetItem* n = node; n; n = n->childCount() ? n->child(0) : nullptr)
                n->setExpanded(true);
        }
    }
    FTreeView->setCurrentItem(FTreeView->topLevelItem(0));
    // Called directly so that the grid is filled even if the selection gave no signal. With an
    // empty tree the current item is null and the grid is simply emptied.
    FmTreeViewer1TreeViewChange(FTreeView->currentItem());
}

void TFmXMLDesigner::AddChildNodes(pugi::xml_node element, QTreeWidgetItem* node)
{
    for (pugi::xml_node child : DesignerElements::Children(element))
        AddChildNodes(child, AddNode(node, child));
}

int TFmXMLDesigner::GetElementImageIndex(const QString& name) const
{
    return XMLDocument2.ImageIndex(name);
}

pugi::xml_node TFmXMLDesigner::CurrentElement() const
{
    return NodeElement(FTreeView->currentItem());
}

// ---- The attribute grid ----

QStringList TFmXMLDesigner::DatabaseNames() const
{
    QStringList names = UserDatabaseNames();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Builds one grid row per attribute, in document order, so that grid row i and FRows[i] always
// describe the same attribute. Key cells are not editable. A null node, or one without an element,
// leaves the grid empty.
void TFmXMLDesigner::FmTreeViewer1TreeViewChange(QTreeWidgetItem* node)
{
    FBuildingRows = true;
    // The flag and the signal blocker together keep the cells filled here from being taken for
    // edits. The guards also end both states on the early return and on an exception.
    const auto reattach = qScopeGuard([this] { FBuildingRows = false; });
    const QSignalBlocker block(FValueEditor);
    FValueEditor->setRowCount(0);
    FRows.clear();
    const pugi::xml_node element = NodeElement(node);
    FRowsElement = element;
    if (!element)
        return;
    // The same element name can be defined differently under different parents, so the parent's
    // name goes into the lookup. The root's parent is the document node, which has no name to
    // give.
    const QString parentName = element.parent().type() == pugi::node_element ? XmlText::Name(element.parent()) : QString();
    std::optional<QStringList> databaseNames;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        TAttributeRow row;
        row.Key = QString::fromUtf8(a.name());
        row.Value = QString::fromUtf8(a.value());
        const int i = FValueEditor->rowCount();
        FValueEditor->insertRow(i);
        auto* key = new QTableWidgetItem(row.Key);
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        FValueEditor->setItem(i, 0, key);
        FValueEditor->setItem(i, 1, new QTableWidgetItem(row.Value));
        FRows.append(row);
        const pugi::xml_node def = XMLDocument2.AttributeDefinition(parentName, XmlText::Name(element), row.Key);
        // The database names are fetched only when an attribute's definition asks for them, and at
        // most once for each fill.
        if (def && def.attribute("DBNames") && !databaseNames)
            databaseNames = DatabaseNames();
        XMLDocument2.ApplyAttributeSchema(parentName, XmlText::Name(element), FRows[i], DocumentElement(),
                                          databaseNames.value_or(QStringList()));
        // A list-only row shows the swapped form of the stored value. ValueEditorStringsChange
        // swaps it back with the opposite flag before storing, so the two calls must stay a pair.
        if (FRows[i].Has(RowListOnly))
            FValueEditor->item(i, 1)->setText(SwapValue(FRows[i].PickList, row.Value, true));
    }
    if (FValueEditor->rowCount() > 0)
        FValueEditor->setCurrentCell(0, 1);
}

// The pointer leads into FRows, so it must not be used after anything that refills the rows, such
// as a change of selection.
const TAttributeRow* TFmXMLDesigner::CurrentRow() const
{
    const int row = FValueEditor->currentRow();
    return row >= 0 && row < FRows.size() ? &FRows[row] : nullptr;
}

QString TFmXMLDesigner::CurrentRowKey() const
{
    const TAttributeRow* row = CurrentRow();
    return row ? row->Key : QString();
}

// Reads the cell and not FRows, because an edit changes the cell's text and is never copied back
// into the row description. For a list-only row this is the shown text, not the stored value.
QString TFmXMLDesigner::CurrentRowValue() const
{
    const int row = FValueEditor->currentRow();
    const QTableWidgetItem* item = row >= 0 ? FValueEditor->item(row, 1) : nullptr;
    return item ? item->text() : QString();
}

void TFmXMLDesigner::SetCurrentRowValue(const QString& value)
{
    const int row = FValueEditor->currentRow();
    if (QTableWidgetItem* item = row >= 0 ? FValueEditor->item(row, 1) : nullptr)
        item->setText(value);  // writes back through the change signal
}

int TFmXMLDesigner::CurrentRowFlags() const
{
    const TAttributeRow* row = CurrentRow();
    return row ? row->Flags : 0;
}

// Selects the row of an attribute without checking the row being left. RequireRunnable needs this
// to reach a gap even while another row is invalid. It returns false when the element has no such
// attribute.
bool TFmXMLDesigner::SelectRow(const QString& key)
{
    for (int i = 0; i < FRows.size(); ++i) {
        if (FRows[i].Key == key) {
            FReverting = true;
            const auto end = qScopeGuard([this] { FReverting = false; });
            FValueEditor->setCurrentCell(i, 1);
            return true;
        }
    }
    return false;
}

// Writes the edited cell into the element at once, without validating it, so a wrong value can be
// in the XML until the row check refuses to leave it. The target is FRowsElement, the element the
// grid was built for.
void TFmXMLDesigner::ValueEditorStringsChange()
{
    const pugi::xml_node element = FRowsElement;
    const TAttributeRow* row = CurrentRow();
    if (!element || !row || row->Key.isEmpty())
        return;
    QString value = CurrentRowValue();
    if (row->Has(RowListOnly))
        value = SwapValue(row->PickList, value, false);
    XmlText::SetAttribute(element, row->Key, value);
    // The caption may show attribute values, so it is made again, but only if the tree's current
    // item still stands for the edited element.
    if (QTreeWidgetItem* node = FTreeView->currentItem(); node && NodeElement(node) == element)
        node->setText(0, NodeCaption(element, HintCharCount));
    Modified = true;
}

bool TFmXMLDesigner::TreeHasFocus() const
{
    return FTreeView->hasFocus();
}

// Throws if the current row is invalid, which is how callers are stopped before they act. When the
// tree has the focus, the first failure throws the message and the next one throws a silent
// EAbort, so one wrong value is not reported twice in a row. No element or no row counts as valid.
void TFmXMLDesigner::ValidateCurrentRow()
{
    // The rows' element: while the tree asks whether it may change, the tree's
    // current node is already the one it goes to.
    const pugi::xml_node element = FRowsElement;
    const TAttributeRow* row = CurrentRow();
    if (!element || !row || row->Key.isEmpty())
        return;
    const QString message = ValidateRow(*row, CurrentRowValue(), {DocumentKind, element, DocumentElement()});
    if (message.isEmpty())
        return;
    if (TreeHasFocus() && ErrorShown) {
        ErrorShown = false;
        throw EAbort();
    }
    if (TreeHasFocus())
        ErrorShown = true;
    throw Exception(message);
}

// Translates the row check into the yes or no the tree viewer expects, since an exception must not
// decide a selection change.
bool TFmXMLDesigner::TreeViewChanging()
{
    try {
        ValidateCurrentRow();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const Exception& e) {
        // A row left invalid without being edited has shown nothing yet: say why the
        // tree keeps its selection instead of refusing silently.
        ErrorShown = false;
        // The message is queued so that the box opens after the selection change has been refused,
        // not in the middle of it.
        QMetaObject::invokeMethod(this, [message = e.Message()] { ShowMsgBox(message, mbError); }, Qt::QueuedConnection);
        return false;
    }
}

// Checks the row being left, not the new one. Moving between columns of one row checks nothing,
// and neither do moves made while rows are built or the selection is being put back.
void TFmXMLDesigner::CurrentCellChanged(int row, int column, int previousRow, int previousColumn)
{
    if (FReverting || FBuildingRows || previousRow < 0 || previousRow == row)
        return;
    const pugi::xml_node element = FRowsElement;
    if (!element || previousRow >= FRows.size())
        return;
    const QTableWidgetItem* item = FValueEditor->item(previousRow, 1);
    const QString message =
        ValidateRow(FRows[previousRow], item ? item->text() : QString(), {DocumentKind, element, DocumentElement()});
    if (message.isEmpty())
        return;
    // The grid stays on the row that holds the wrong value.
    FReverting = true;
    // Setting the cell back raises this same signal again, and the flag makes that inner call
    // return at once.
    const auto end = qScopeGuard([this] { FReverting = false; });
    FValueEditor->setCurrentCell(previousRow, previousColumn);
    Q_UNUSED(column);
    QMetaObject::invokeMethod(this, [message] { ShowMsgBox(message, mbError); }, Qt::QueuedConnection);
}

// Opens the editor that fits the row's flags. The branches are tried in order, so a row with
// several flags gets the first match and a row with none of them does nothing. A result goes in
// through SetCurrentRowValue, so it takes the same path as typed text, and a cancelled dialog
// changes nothing.
void TFmXMLDesigner::ValueEditorEditButtonClick()
{
    const TAttributeRow* row = CurrentRow();
    if (!row || row->Key.isEmpty())
        return;
    QString value = CurrentRowValue();
    const QString key = row->Key;
    if (row->Has(RowExpression)) {
        if (EditExpressionText(value, key))
            SetCurrentRowValue(value);
    } else if (row->Has(RowRepositoryFile)) {
        const QString chosen = Dialogs().ChooseRepositoryPath(value, false);
        if (!chosen.isEmpty())
            SetCurrentRowValue(chosen);
    } else if (row->Has(RowRepositoryFolder)) {
        QString folder = value;
        QString name;
        if (Dialogs().ChooseDatabaseAndName(folder, name, false, false))
            SetCurrentRowValue(folder);
    } else if (row->Has(RowDateTime)) {
        // The program's own date-time format, which the task timer reads back on any
        // machine; a locale's format would not read under another locale.
        QDateTime moment = TryStrToDateTime(value).value_or(QDateTime::currentDateTime());
        if (EditDateTime(moment, 2))
            SetCurrentRowValue(DateToStr(moment.date()) + QLatin1Char(' ') + TimeToStr(moment.time()));
    } else if (row->Has(RowColor)) {
        bool whole = false;
        // The lowest byte is red: 255 opens as pure red and 16711680 as pure blue. Choosing red
        // 255, green 128, blue 0 stores 255 + 32768 = 33023. A value that is not a whole number
        // opens as black.
        const int code = value.toInt(&whole);
        // Stored colours are 0x00BBGGRR.
        const QColor start = whole ? QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF) : QColor(Qt::black);
        const QColor chosen = QColorDialog::getColor(start, this);
        if (chosen.isValid())
            SetCurrentRowValue(QString::number(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
    } else if (row->Has(RowTaskParams)) {
        if (EditTaskParams(value))
            SetCurrentRowValue(value);
    }
}

// ---- Element commands ----

void TFmXMLDesigner::InsertItem()
{
    ValidateCurrentRow();
    QTreeWidgetItem* selected = FTreeView->currentItem();
    const pugi::xml_node element = NodeElement(selected);
    if (!element)
        return;
    // Children of the selected element are offered first, one level deeper. If the schema allows
    // none, new siblings are offered at the element's own level. For an element at depth 2 that
    // means asking for depth 3 under it, then for depth 2 under its parent.
    const int depth = DesignerElements::Depth(element);
    bool child = true;
    QList<TDesignerSchema::TCandidate> candidates = XMLDocument2.InsertCandidates(depth + 1, XmlText::Name(element));
    const QString none = QStringLiteral("属性 [%1] 无可用子节点.").arg(XmlText::Name(element));
    if (candidates.isEmpty()) {
        // The root cannot have a sibling, so there is no second level to try.
        if (!selected->parent()) {
            ShowMsgBox(none, mbInformation);
            return;
        }
        child = false;
        candidates = XMLDocument2.InsertCandidates(depth, XmlText::Name(element.parent()));
        if (candidates.isEmpty()) {
            ShowMsgBox(none, mbInformation);
            return;
        }
    }
    int chosen = 0;
    // A single candidate is taken without asking.
    if (candidates.size() > 1) {
        QStringList names;
        QList<int> images;
        for (const auto& c : candidates) {
            names.append(c.Name);
            images.append(c.ImageIndex);
        }
        chosen = Dialogs().ChooseListItem(names, QStringLiteral("新建"), &images);
        if (chosen < 0)
            return;
    }
    const TDesignerSchema::TCandidate& type = candidates[chosen];
    const pugi::xml_node parentElement = child ? element : element.parent();
    QTreeWidgetItem* parentNode = child ? selected : selected->parent();
    const pugi::xml_node added = DesignerElements::AppendDefined(parentElement, type.Definition, DocumentElement(), DocumentKind);
    // The new element is appended, so the item goes to the end as well, even when it is added as a
    // sibling of a selected element further up.
    QTreeWidgetItem* node = AddNode(parentNode, added);
    parentNode->setExpanded(true);
    FTreeView->setCurrentItem(node);
    Modified = true;
}

// The root has no parent item and cannot be cloned, as an XML document has one root element.
bool TFmXMLDesigner::GetCloneNodeEnabled()
{
    QTreeWidgetItem* node = FTreeView->currentItem();
    return node && node->parent();
}

void TFmXMLDesigner::CloneNode()
{
    QTreeWidgetItem* node = FTreeView->currentItem();
    if (!node || !node->parent())
        return;
    const int position = node->parent()->indexOfChild(node);
    // The copy goes right after its source. With 5 children, cloning position 2 inserts at 3,
    // while cloning position 4 passes -1, which appends.
    CopyNode(node, position + 1 < node->parent()->childCount() ? position + 1 : -1, false);
}

// Copies or moves an element among its siblings, in the XML and in the tree. The index counts the
// children as they are before the change, with -1 for the end. The source must have a parent,
// which the callers check. Both sides use the same index, so tree items and elements must be in
// the same order.
void TFmXMLDesigner::CopyNode(QTreeWidgetItem* source, int index, bool move)
{
    QTreeWidgetItem* parent = source->parent();
    const pugi::xml_node element = NodeElement(source);
    // An item put into the tree starts closed, so the source's state is carried over to the moved
    // or copied item.
    const bool expanded = source->isExpanded();
    QTreeWidgetItem* node = nullptr;
    {
        FTreeView->setUpdatesEnabled(false);
        const auto end = qScopeGuard([this] { FTreeView->setUpdatesEnabled(true); });
        if (move) {
            DesignerElements::Move(element, index);
            // The same element goes to its new place with its tree.
            const QSignalBlocker block(FTreeView);
            const int from = parent->indexOfChild(source);
            QTreeWidgetItem* taken = parent->takeChild(from);
            // Taking the item out shifts those after it down by one. Moving child 1 of 5 to index
            // 4 therefore inserts at 3, which is just before the old child 4. Moving up, from 3 to
            // index 1, needs no correction.
            int to = index < 0 ? parent->childCount() : index;
            if (index >= 0 && from < index)
                --to;
            parent->insertChild(to, taken);
            node = taken;
        } else {
            const pugi::xml_node copy =
                DesignerElements::Copy(element, NodeElement(parent), index, true, DocumentKind);
            // The copy's items are made apart from the tree and inserted in one step, with handles
            // to the new elements and not to the source's.
            node = AddNode(nullptr, copy);
            AddChildNodes(copy, node);
            if (index < 0 || index >= parent->childCount())
                parent->addChild(node);
            else
                parent->insertChild(index, node);
        }
        node->setExpanded(expanded);
    }
    if (move) {
        // After a move the grid still shows the same element, so the selection is restored without
        // a signal. A copy is a different element, and the open signal on the other branch loads
        // its rows.
        const QSignalBlocker block(FTreeView);
        FTreeView->setCurrentItem(node);
    } else {
        FTreeView->setCurrentItem(node);
    }
    Modified = true;
}

// A drop is allowed only on another child of the same parent, so dragging reorders siblings and
// can never move an element to another level or move the root.
bool TFmXMLDesigner::FmTreeViewer1TreeViewDragOver(QTreeWidgetItem* target) const
{
    QTreeWidgetItem* selected = FTreeView->currentItem();
    return target && selected && target != selected && target->parent() && target->parent() == selected->parent();
}

void TFmXMLDesigner::FmTreeViewer1TreeViewDragDrop(QTreeWidgetItem* target)
{
    if (!FmTreeViewer1TreeViewDragOver(target))
        return;
    QTreeWidgetItem* selected = FTreeView->currentItem();
    QTreeWidgetItem* parent = target->parent();
    const int from = parent->indexOfChild(selected);
    const int at = parent->indexOfChild(target);
    int index;
    // With 5 children, dragging 3 onto 1 gives index 1, before the target. Dragging 1 onto 3 gives
    // 4, after it, and dragging 1 onto 4, the last, gives -1 to append.
    if (from >= at)
        index = at;  // up: before the target
    else
        index = at + 1 < parent->childCount() ? at + 1 : -1;  // down: after it
    CopyNode(selected, index, true);
}

bool TFmXMLDesigner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FTreeView->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // This cast also covers DragEnter, because Qt derives the enter event from the move
            // event.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Drags from other widgets, such as another designer's tree, are refused, as their
            // items do not belong to this document.
            if (drag->source() == FTreeView && FmTreeViewer1TreeViewDragOver(FTreeView->itemAt(drag->position().toPoint())))
                drag->acceptProposedAction();
            else
                drag->ignore();
            // The event is consumed even when refused, so the view's own drop rules do not replace
            // the ones above.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            QTreeWidgetItem* target = FTreeView->itemAt(drop->position().toPoint());
            RunGuarded([&] { FmTreeViewer1TreeViewDragDrop(target); });
            // Copy: the view must not remove the dragged row itself; the move is done.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
    }
    return TFmMDIChild::eventFilter(watched, event);
}

bool TFmXMLDesigner::GetDeleteMethodEnabled()
{
    QTreeWidgetItem* node = FTreeView->currentItem();
    return node && node->parent();
}

void TFmXMLDesigner::DeleteMethod()
{
    QTreeWidgetItem* node = FTreeView->currentItem();
    if (!node || !node->parent())
        return;
    // The handle is read before the item is deleted, since the element is removed only afterwards.
    // In between, the tree may select another item and ask for a row check, which finds no element
    // in FRowsElement and lets the change pass.
    const pugi::xml_node element = NodeElement(node);
    {
        // The node goes without the row check: the row goes with it.
        FRows.clear();
        FRowsElement = pugi::xml_node();
        delete node;
    }
    DesignerElements::Remove(element);
    Modified = true;
    // Fills the grid for whatever is now current. The rows were dropped above while the grid's
    // cells were not, so this brings them together again.
    FmTreeViewer1TreeViewChange(FTreeView->currentItem());
}

void TFmXMLDesigner::ClearChildren()
{
    QTreeWidgetItem* node = FTreeView->currentItem();
    if (!node)
        return;
    FTreeView->setUpdatesEnabled(false);
    const auto end = qScopeGuard([this] { FTreeView->setUpdatesEnabled(true); });
    // The items go before their elements, so no item is left holding a handle to a removed node.
    // The selected node stays, so its rows remain valid.
    qDeleteAll(node->takeChildren());
    DesignerElements::ClearChildren(NodeElement(node));
    Modified = true;
}

// Opens a second window with a new document of this window's kind and leaves this one as it is. If
// the template cannot be loaded, the new window is closed before the error goes on.
void TFmXMLDesigner::NewMethod()
{
    auto* window = new TFmXMLDesigner;
    try {
        window->NewDocument(KindLetters(DocumentKind));
    } catch (...) {
        window->close();
        throw;
    }
    window->show();
}

// Saves in place when a path is known and no prompt is wanted, otherwise through the repository
// dialog. False means the user gave up, and an invalid row throws before anything is written.
bool TFmXMLDesigner::SaveDocument(bool prompt)
{
    ValidateCurrentRow();
    TDialogSet& dialogs = Dialogs();
    dialogs.DefaultExt = DocumentKind;
    const QByteArray stream = XmlText::Bytes(XMLDocument1);
    if (!prompt && !DocumentPath.isEmpty()) {
        const TDocumentSave saved = SaveDocumentLinesAtVersion(stream, DocumentPath, FVersion, [this](const QStringList& lines) {
            // Cleared before the reload and not after, because LoadDocument sets Modified again
            // when it has to fall back to the template.
            Modified = false;
            LoadDocument(DatabaseName, lines, DocumentPath);
        });
        if (saved == TDocumentSave::Stored)
            Modified = false;
        // Anything but a cancel counts as done, a reload included, so a window that is closing may
        // go on.
        return saved != TDocumentSave::Cancelled;
    }
    if (!dialogs.SaveStreamToRepository(stream, DocumentPath, prompt))
        return false;
    if (prompt) {
        DatabaseName = dialogs.LastDatabase;
        DocumentPath = dialogs.LastPath;
        // The user may have chosen another name or extension, so the window follows the path that
        // was really saved.
        DocumentKind = ExtensionOf(DocumentPath);
        SetCaption(DocumentPath);
    }
    // Read again after the save, so the next save in place is compared with the document just
    // stored.
    FVersion = LoadedDocumentVersion(DocumentPath);
    Modified = false;
    // Work in progress is stored as it is; what it still needs before it can run
    // (a new task's query, folder and first time, say) is named at once.
    QList<TDocumentGap> gaps = FindDocumentGaps(XMLDocument2, DocumentElement(), DocumentKind, DatabaseNames());
    // Missing attributes are left out because RequireRunnable adds them by itself before a
    // preview. Only gaps the user has to fill are named.
    gaps.removeIf([](const TDocumentGap& gap) { return gap.Missing; });
    if (!gaps.isEmpty())
        ShowMsgBox(QStringLiteral("文件已经保存. 运行之前还需要改正:\n") + DocumentGapsText(gaps), mbInformation);
    return true;
}

// Makes the document fit to run or throws. It first fills in missing attributes, then looks again,
// and takes the user to the first gap that is left.
void TFmXMLDesigner::RequireRunnable()
{
    const pugi::xml_node root = DocumentElement();
    // An attribute the reader requires that an older document lacks is added with
    // the schema's default, which reads as the reader reads its absence; the row
    // then shows it and the user can change it.
    bool added = false;
    for (const TDocumentGap& gap : FindDocumentGaps(XMLDocument2, root, DocumentKind, DatabaseNames())) {
        if (!gap.Missing)
            continue;
        const QString parent = gap.Element.parent().type() == pugi::node_element ? XmlText::Name(gap.Element.parent()) : QString();
        const pugi::xml_node def = XMLDocument2.AttributeDefinition(parent, XmlText::Name(gap.Element), gap.Attribute);
        // Without a schema definition, pugi returns an empty text here and the attribute is added
        // empty.
        XmlText::SetAttribute(gap.Element, gap.Attribute, QString::fromUtf8(def.text().get()));
        added = true;
    }
    if (added) {
        Modified = true;
        // The new attributes may belong to the selected element, and its grid would not show them
        // without a refill.
        FmTreeViewer1TreeViewChange(FTreeView->currentItem());
    }
    // The search is repeated because the first list is out of date once defaults are added, and a
    // default may itself be a value that still has to be corrected.
    const QList<TDocumentGap> gaps = FindDocumentGaps(XMLDocument2, root, DocumentKind, DatabaseNames());
    if (gaps.isEmpty())
        return;
    // The element must be selected before the row, since SelectRow searches only the rows of the
    // element now in the grid.
    SelectElement(gaps.first().Element);
    SelectRow(gaps.first().Attribute);
    throw Exception(QStringLiteral("文档还不能运行, 请先改正:\n") + DocumentGapsText(gaps));
}

void TFmXMLDesigner::SelectElement(pugi::xml_node element)
{
    for (QTreeWidgetItemIterator it(FTreeView); *it; ++it) {
        if (NodeElement(*it) == element) {
            FTreeView->setCurrentItem(*it);
            return;
        }
    }
}

void TFmXMLDesigner::SaveMethod()
{
    // A document without a path has never been stored, so a plain save then asks where to put it.
    SaveDocument(DocumentPath.isEmpty());
}

void TFmXMLDesigner::SaveAsMethod()
{
    SaveDocument(true);
}

bool TFmXMLDesigner::CloseQuery()
{
    // An unchanged document closes without a question. Otherwise the confirmation gets
    // SaveDocument as its way to save.
    return !Modified || ConfirmCloseModified(this, DocumentPath, [this](bool prompt) { return SaveDocument(prompt); });
}

void TFmXMLDesigner::Preview()
{
    ValidateCurrentRow();
    // The runners need a database to work in, and a new document gets its name only from its first
    // save.
    if (DatabaseName.isEmpty()) {
        ShowMsgBox(QStringLiteral("请先保存该文档,然后再试一次."), mbInformation);
        return;
    }
    RequireRunnable();
    // Runs the text as it stands in the editor, so changes not yet saved take part in the preview.
    const QStringList lines = XmlText::Lines(XMLDocument1);
    // The extension keeps the case it has in the path, so it is raised here and "a.qry" runs as a
    // query.
    const QString kind = DocumentKind.toUpper();
    if (kind == QStringLiteral(".FRM"))
        Dialogs().RunDefinedForm(DatabaseName, lines, nullptr);
    else if (kind == QStringLiteral(".QRY"))
        RunQueryDocument(DatabaseName, lines, QString(), QString(), QString(), QString());
    else if (kind == QStringLiteral(".ANA"))
        RunAnalysisDocument(DatabaseName, lines);
    else if (kind == QStringLiteral(".DBT"))
        RunBatchDocument(DatabaseName, lines, DocumentPath);
    else
        ShowMsgBox(QStringLiteral("不支持此种文件类型的预览."), mbWarning);
}

// ---- Navigation ----

void TFmXMLDesigner::PriorMethod()
{
    // An invalid row throws here, before the viewer moves. The other two navigation commands are
    // guarded in the same way.
    ValidateCurrentRow();
    FmTreeViewer1->PriorMethod();
}

bool TFmXMLDesigner::GetPriorMethodEnabled()
{
    return FmTreeViewer1->GetPriorMethodEnabled();
}

void TFmXMLDesigner::NextMethod()
{
    ValidateCurrentRow();
    FmTreeViewer1->NextMethod();
}

bool TFmXMLDesigner::GetNextMethodEnabled()
{
    return FmTreeViewer1->GetNextMethodEnabled();
}

void TFmXMLDesigner::PriorLevelMethod()
{
    ValidateCurrentRow();
    FmTreeViewer1->PriorLevelMethod();
}

bool TFmXMLDesigner::GetPriorLevelMethodEnabled()
{
    return FmTreeViewer1->GetPriorLevelMethodEnabled();
}

// ---- Task parameters ----

bool TFmXMLDesigner::EditTaskParams(QString& value)
{
    if (DatabaseName.isEmpty()) {
        ShowMsgBox(QStringLiteral("请先保存该文件,然后再设置参数."), mbWarning);
        return false;
    }
    QString queryPath;
    // The name is read from the grid's cell, so the file the user has just chosen is the one used.
    for (int i = 0; i < FRows.size(); ++i) {
        if (FRows[i].Key == QStringLiteral("文件名")) {
            const QTableWidgetItem* item = FValueEditor->item(i, 1);
            queryPath = item ? item->text() : QString();
            break;
        }
    }
    if (queryPath.isEmpty()) {
        ShowMsgBox(QStringLiteral("请先设置文件名,然后再设置参数."), mbWarning);
        return false;
    }
    QStringList queryLines;
    Dialogs().LoadStringsFromRepository(queryLines, queryPath, false);
    if (ExtensionOf(queryPath).toUpper() != QStringLiteral(".QRY")) {
        ShowMsgBox(QStringLiteral("目前还不支持此种文件类型的计划任务."), mbInformation);
        return false;
    }
    pugi::xml_document query;
    XmlText::Parse(query, queryLines);
    // The form's path is written in the query document, so its root is replaced to fit this
    // document's database before it is loaded.
    const QString formPath = ReplacePathRoot(DatabaseName, XmlText::Attribute(query.document_element(), "对话框文件"));
    if (formPath.isEmpty()) {
        ShowMsgBox(QStringLiteral("文件[") + queryPath + QStringLiteral("]无参数."), mbInformation);
        return false;
    }
    QStringList formLines;
    Dialogs().LoadStringsFromRepository(formLines, formPath, false);
    // The state saved in the old value is handed to the form, so earlier input can be offered
    // again. The same list is read after the run and encoded together with the new results.
    auto state = std::make_shared<QStringList>(TaskParamsText::StatePart(value));
    TParamList results;
    if (!Dialogs().RunDefinedForm(DatabaseName, formLines, &results, state))
        return false;
    value = TaskParamsText::Encode(results, *state);
    return true;
}
