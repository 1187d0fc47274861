#pragma once
#include <QDialog>

class QListWidget;
class QTableView;
class QTextEdit;
class QTreeWidget;
class TListView;
class TDataSet;

// The root of every window of the program. It tells the rest of the program the
// window's kind and help topic and which control the user works in (the active
// control getters, which a window may override), and publishes the generic Edit,
// View and Tool commands the main window routes to the active window by name. A
// window (or a frame in it) replaces a command by publishing one of the same name.
//
// The most derived constructor ends with RunCreateHandler(), which runs the most
// derived published FormCreate: the base one applies the window's options.
class TFmBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TFmBaseForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    Q_INVOKABLE virtual QString GetKindName() const;
    Q_INVOKABLE virtual QString GetHelpTopic() const;
    // The dataset of the active control: a data-aware control or grid model names it
    // in its "DataSet" property.
    virtual TDataSet* GetActiveDataSet() const;
    virtual QTableView* GetActiveDBGrid() const;
    virtual QListWidget* GetActiveListBox() const;
    virtual TListView* GetActiveListView() const;
    virtual QTextEdit* GetActiveRichEdit() const;
    virtual QTreeWidget* GetActiveTreeView() const;
    // Re-reads the window's own options; at creation and after the options dialog.
    virtual void ApplyFormOptions() {}
    // Whether the window may close now (a window with unsaved work asks the user).
    virtual bool CloseQuery() { return true; }

    // The focused control is a text edit; and it has a non-empty selection.
    static bool IsEditFocused();
    static bool EditHasSelection();

    // Shows the window modally; the modal seam answers first when one is installed
    // (question kind: ModalKind()). Returns QDialog::Accepted or QDialog::Rejected.
    int ShowModal();

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void CopyAllData();

    Q_INVOKABLE void UndoMethod();
    Q_INVOKABLE bool GetUndoMethodEnabled();
    Q_INVOKABLE void RedoMethod();
    Q_INVOKABLE bool GetRedoMethodEnabled();
    Q_INVOKABLE void CutMethod();
    Q_INVOKABLE bool GetCutMethodEnabled();
    Q_INVOKABLE void CopyMethod();
    Q_INVOKABLE bool GetCopyMethodEnabled();
    Q_INVOKABLE void CopyAllMethod();
    Q_INVOKABLE bool GetCopyAllMethodEnabled();
    Q_INVOKABLE void PasteMethod();
    Q_INVOKABLE bool GetPasteMethodEnabled();
    Q_INVOKABLE void DeleteMethod();
    Q_INVOKABLE bool GetDeleteMethodEnabled();
    Q_INVOKABLE void SelectAllMethod();
    Q_INVOKABLE bool GetSelectAllMethodEnabled();
    Q_INVOKABLE void FindMethod();
    Q_INVOKABLE bool GetFindMethodEnabled();
    Q_INVOKABLE void ReplaceMethod();
    Q_INVOKABLE bool GetReplaceMethodEnabled();
    Q_INVOKABLE void FindNextMethod();
    Q_INVOKABLE bool GetFindNextMethodEnabled();
    Q_INVOKABLE void OrderMethod();
    Q_INVOKABLE bool GetOrderMethodEnabled();
    Q_INVOKABLE void ToExcel();
    Q_INVOKABLE bool GetToExcelEnabled();
    Q_INVOKABLE void ListViewIcon();
    Q_INVOKABLE bool GetListViewIconEnabled();
    Q_INVOKABLE bool GetListViewIconChecked();
    Q_INVOKABLE void ListViewSmallIcon();
    Q_INVOKABLE bool GetListViewSmallIconEnabled();
    Q_INVOKABLE bool GetListViewSmallIconChecked();
    Q_INVOKABLE void ListViewList();
    Q_INVOKABLE bool GetListViewListEnabled();
    Q_INVOKABLE bool GetListViewListChecked();
    Q_INVOKABLE void ListViewReport();
    Q_INVOKABLE bool GetListViewReportEnabled();
    Q_INVOKABLE bool GetListViewReportChecked();
    Q_INVOKABLE void CustomRichEditWordWrap();
    Q_INVOKABLE bool GetCustomRichEditWordWrapEnabled();
    Q_INVOKABLE bool GetCustomRichEditWordWrapChecked();

protected:
    // The seam's question kind (the help topic by default) and what the window
    // starts with; TakeModalValues puts the seam's answer into the controls.
    virtual QString ModalKind() const { return GetHelpTopic(); }
    virtual QVariantMap ModalValues() const { return {}; }
    virtual void TakeModalValues(const QVariantMap& values) { Q_UNUSED(values); }
    // Whether OK may close the window; a window that refuses says why itself.
    virtual bool CanAccept() { return true; }

    void RunCreateHandler();
    // The control the user works in: the application's focused widget.
    static QWidget* ActiveControl();

private:
    bool HasFocus(const QWidget* control) const;
    // The text the copy-all command puts on the clipboard, and whether it is rows.
    bool IsRowsCopy() const;
};
