#pragma once
#include "desktop/shell/Dialog.h"
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;
class QToolBar;
class TIniFile;

// The dbExpress connection editor: the connections of the connection file, filtered
// by driver; the selected connection's keys, edited in place with pick lists from
// the driver file (every change reaches the file at once, OK and Cancel differ only
// in the name handed back); new connections from a driver's default keys; delete;
// and a test that connects. Passwords stay masked on screen and reach the file only
// in their stored form.
class TFmDBEEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmDBEEditor(QWidget* parent = nullptr);
    ~TFmDBEEditor() override;

    std::unique_ptr<TIniFile> DriverFile;
    std::unique_ptr<TIniFile> ConnectionFile;

    QLabel* Label6;
    QToolBar* ToolBar1;
    QAction* NewBtn;
    QAction* DeleteBtn;
    QAction* TestBtn;
    QComboBox* DriverCombo;
    QListWidget* ConnectionListBox;
    QTableWidget* ConfigEditor;

    // The selected connection; empty when none is selected.
    QString GetSelectedConnectionName() const;
    void LoadConnectionValues(const QString& connectionName);
    // Selects the connection of that name (without regard to case); false when the
    // list does not hold it.
    bool SelectConnection(const QString& connectionName);

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void FormDestroy();
    Q_INVOKABLE void DriverComboChange();
    Q_INVOKABLE void ConnectionListBoxClick();
    Q_INVOKABLE void NewBtnClick();
    Q_INVOKABLE void DeleteBtnClick();
    Q_INVOKABLE void TestBtnClick();
    // Writes the value of a cell of the value column to the selected connection.
    void ConfigEditorSetEditText(int column, int row, const QString& value);
    // The possible values of a key; nothing when the driver file has none.
    std::optional<QStringList> ConfigEditorGetPickList(const QString& key) const;

protected:
    QString ModalKind() const override { return QStringLiteral("DBEEditor"); }
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;

private:
    void ConfigEditorItemChanged(int row, int column);
    void UpdateButtons();
    bool FLoading = false;
};

// The editor as a picker: the chosen connection's name, or "" when the dialog was
// cancelled, nothing was selected, or the driver file is missing (then a warning
// says so). The connection named currentName is selected first.
QString SelectDbExpressConnection(const QString& currentName);
