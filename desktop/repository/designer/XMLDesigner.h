#pragma once
#include "core/repository/designercore/AttributeRow.h"
#include "core/repository/designercore/DesignerSchema.h"
#include "desktop/shell/MDIChild.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <pugixml.hpp>

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFmTreeViewer;
namespace Ui { class TFmXMLDesigner; }

// The XML designer: a document of one kind (form, query, analysis, batch, task) as a
// tree of elements on the left and the selected element's attributes on the right.
// What an element may hold, its picture and how each attribute is edited and checked
// come from the kind's schema; a new document starts from the kind's template. The
// tree and the document change together, node by node; the document, saved as it
// was read, is what the repository stores.
class TFmXMLDesigner : public TFmMDIChild {
    Q_OBJECT
public:
    explicit TFmXMLDesigner(QWidget* parent = nullptr);
    ~TFmXMLDesigner() override;

    QString DocumentPath;
    QString DatabaseName;
    QString DocumentKind;   // "." + the kind letters
    bool Modified = false;
    bool ErrorShown = false;
    int HintCharCount = 50;

    QString GetHelpTopic() const override;
    void ApplyFormOptions() override;
    bool CloseQuery() override;
    Q_INVOKABLE void FormCreate();

    void NewDocument(const QString& kind);
    void LoadDocument(const QString& databaseName, const QStringList& xmlLines, const QString& path);
    void LoadSchema();
    void BuildTree();
    void AddChildNodes(pugi::xml_node element, QTreeWidgetItem* node);
    int GetElementImageIndex(const QString& name) const;
    pugi::xml_node CurrentElement() const;
    pugi::xml_node DocumentElement() const { return XMLDocument1.document_element(); }
    const pugi::xml_document& Document() const { return XMLDocument1; }
    QTreeWidget* TreeView() const { return FTreeView; }
    QTableWidget* ValueEditorGrid() const { return FValueEditor; }
    TFmTreeViewer* TreeFrame() const { return FmTreeViewer1; }

    // The attribute grid.
    void FmTreeViewer1TreeViewChange(QTreeWidgetItem* node);
    void ValueEditorStringsChange();
    void ValueEditorEditButtonClick();
    void ValidateCurrentRow();
    QString CurrentRowKey() const;
    QString CurrentRowValue() const;
    void SetCurrentRowValue(const QString& value);
    int CurrentRowFlags() const;
    const TAttributeRow* CurrentRow() const;
    // Makes the row of that key current (none: no row).
    bool SelectRow(const QString& key);

    // Element commands.
    void InsertItem();
    void CloneNode();
    bool GetCloneNodeEnabled();
    void ClearChildren();
    void DeleteMethod();
    bool GetDeleteMethodEnabled();
    void NewMethod();
    bool GetNewMethodEnabled() { return true; }
    void SaveMethod();
    bool GetSaveMethodEnabled() { return Modified; }
    void SaveAsMethod();
    bool GetSaveAsMethodEnabled() { return true; }
    void Preview();
    void PriorMethod();
    bool GetPriorMethodEnabled();
    void NextMethod();
    bool GetNextMethodEnabled();
    void PriorLevelMethod();
    bool GetPriorLevelMethodEnabled();
    bool SaveDocument(bool prompt);

    // Dragging a node among its siblings: whether a drop on target is accepted, and
    // the move itself.
    bool FmTreeViewer1TreeViewDragOver(QTreeWidgetItem* target) const;
    void FmTreeViewer1TreeViewDragDrop(QTreeWidgetItem* target);

    // The scheduled task's parameters: runs the form of the query that 文件名 names.
    bool EditTaskParams(QString& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, pugi::xml_node element, int index = -1);
    void CopyNode(QTreeWidgetItem* source, int index, bool move);
    void SetCaption(const QString& path);
    bool TreeHasFocus() const;
    bool TreeViewChanging();
    // Before a preview: completes what an older document lacks and raises naming what
    // the document still needs, its first such attribute selected.
    void RequireRunnable();
    void SelectElement(pugi::xml_node element);
    void CurrentCellChanged(int row, int column, int previousRow, int previousColumn);
    QStringList DatabaseNames() const;

    Ui::TFmXMLDesigner* ui;
    TFmTreeViewer* FmTreeViewer1;
    QTreeWidget* FTreeView;
    QTableWidget* FValueEditor;
    pugi::xml_document XMLDocument1;
    TDesignerSchema XMLDocument2;
    QList<TAttributeRow> FRows;
    pugi::xml_node FRowsElement;  // the element the rows show
    QHash<QString, QIcon> FIcons; // the picture of each element name
    bool FBuildingRows = false;
    bool FReverting = false;
};

// The element a tree node shows.
pugi::xml_node NodeElement(const QTreeWidgetItem* node);
