#pragma once
#include <QDialog>

class QListWidget;
class QTableView;
class QTextEdit;
class QTreeWidget;
class TStyledListView;
class TDataSet;
struct TXlsxSheetText;

// The root of every window of the program. It tells the rest of the program the
// window's kind and help topic and which control the user works in (the active
// control getters, which a window may override), and offers the generic Edit, View
// and Tool commands the main window routes to the active window by name (its command
// table, desktop/shell/CommandTable.h). A window (or a frame in it) replaces a command by
// registering one of the same name for its class.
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
    virtual TStyledListView* GetActiveListView() const;
    virtual QTextEdit* GetActiveRichEdit() const;
    virtual QTreeWidget* GetActiveTreeView() const;
    // Re-reads the window's own options; at creation and after the options dialog.
    virtual void ApplyFormOptions() {}
    // Whether the window may close now (a window with unsaved work asks the user).
    virtual bool CloseQuery() { return true; }
    // CloseQuery as the close events ask it: a question that fails is shown, and the
    // window stays open.
    bool MayClose();

    // The focused control is a text edit; and it has a non-empty selection.
    static bool IsEditFocused();
    static bool EditHasSelection();

    // Shows the window modally; the modal seam answers first when one is installed
    // (question kind: ModalKind()). Returns QDialog::Accepted or QDialog::Rejected.
    int ShowModal();

    Q_INVOKABLE void FormCreate();
    void CopyAllData();

    // The generic commands and their queries.
    void UndoMethod();
    bool GetUndoMethodEnabled();
    void RedoMethod();
    bool GetRedoMethodEnabled();
    void CutMethod();
    bool GetCutMethodEnabled();
    void CopyMethod();
    bool GetCopyMethodEnabled();
    void CopyAllMethod();
    bool GetCopyAllMethodEnabled();
    void PasteMethod();
    bool GetPasteMethodEnabled();
    void DeleteMethod();
    bool GetDeleteMethodEnabled();
    void SelectAllMethod();
    bool GetSelectAllMethodEnabled();
    void FindMethod();
    bool GetFindMethodEnabled();
    void ReplaceMethod();
    bool GetReplaceMethodEnabled();
    void FindNextMethod();
    bool GetFindNextMethodEnabled();
    void FilterMethod();
    bool GetFilterMethodEnabled();
    void OrderMethod();
    bool GetOrderMethodEnabled();
    void ToExcel();
    bool GetToExcelEnabled();
    // The rows of the active grid into an Excel workbook (.xlsx) the user names.
    void SaveAsMethod();
    bool GetSaveAsMethodEnabled();
    void CustomRichEditWordWrap();
    bool GetCustomRichEditWordWrapEnabled();
    bool GetCustomRichEditWordWrapChecked();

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
    // What copy-all gives, as a workbook's sheet: through the clipboard as copy-all
    // leaves it, or straight from the rows.
    TXlsxSheetText ActiveSheet(bool viaClipboard);
    // Asks for a file and writes the sheet there; false when cancelled.
    bool SaveSheetAs(const TXlsxSheetText& sheet);
};
