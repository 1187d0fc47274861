/*
 * Adapts the open/save dialog to the interface of the dialog service and registers a factory for
 * it. Each request builds its own dialog, forwards settings and questions to it, and carries out
 * document operations through the free store functions. Those operations first let the dialog
 * refuse a folder it could not reach, which matters when a request is used without being shown.
 */
#include "desktop/repository/sourcedialog/InstallSourceDialog.h"
#include "desktop/repository/sourcedialog/SourceDialog.h"
#include "core/common/db/DocumentStore.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"

#include <QComboBox>

namespace {

// The dialog as the service sees it. A load or store refuses a path whose folder
// a hidden dialog could not find, before the store is asked.
class TSourceDialogRequest final : public TRepositoryDialog {
public:
    // The request owns the dialog and deletes it with itself, although the main window is its Qt
    // parent; a child deleted first simply leaves its parent.
    TSourceDialogRequest() : FDialog(std::make_unique<TFmSourceDialog>(FmMain)) {}

    void SetDefaultExt(const QString& ext) override { FDialog->DefaultExt = ext; }
    void SetSaveMode(bool save) override { FDialog->SetSaveMode(save); }
    void SelectPath(const QString& path) override { FDialog->SelectPath(path); }
    void GotoPath(const QString& path, bool raiseIfMissing) override { FDialog->GotoPath(path, raiseIfMissing); }
    void SetFolderMode(bool showName, bool databasesOnly) override { FDialog->SetFolderMode(showName, databasesOnly); }
    QStringList NameHistory() const override { return FDialog->NameHistory(); }
    void SetNameHistory(const QStringList& names) override { FDialog->SetNameHistory(names); }
    QString NameText() const override { return FDialog->NameCombo->currentText(); }
    int ViewStyle() const override { return FDialog->GetViewStyle(); }
    // The cast checks no range, so the number must be a value of TViewStyle.
    void SetViewStyle(int style) override { FDialog->SetViewStyle(TStyledListView::TViewStyle(style)); }
    bool TreeVisible() const override { return FDialog->GetTreeVisible(); }
    void SetTreeVisible(bool visible) override { FDialog->SetTreeVisible(visible); }
    // Execute marks the dialog as shown, after which CheckChosenFolder no longer raises for a
    // preset folder.
    bool ShowModal() override { return FDialog->Execute(); }
    QString GetChosenPath() const override { return FDialog->GetChosenPath(); }
    QString GetDatabaseName() const override { return FDialog->GetDatabaseName(); }
    QString GetFolderPath() const override { return FDialog->GetFolderPath(); }

    void StoreDocumentStream(const QByteArray& stream, const QString& path) override
    {
        FDialog->CheckChosenFolder();
        ::StoreDocumentStream(stream, path, false);
    }
    // The leading :: on the store call is needed: without it the name would find this method,
    // which takes the same arguments, and recurse without end.
    void StoreLocalFile(const QString& fileName, const QString& path) override
    {
        FDialog->CheckChosenFolder();
        ::StoreLocalFile(fileName, path);
    }
    QString ExtractToTempFile(const QString& path) override
    {
        FDialog->CheckChosenFolder();
        return ::ExtractToTempFile(path);
    }
    void LoadDocumentLines(QStringList& lines, const QString& path) override
    {
        FDialog->CheckChosenFolder();
        ::LoadDocumentLines(lines, path);
    }
    void LoadDocumentStream(QByteArray& stream, const QString& path) override
    {
        FDialog->CheckChosenFolder();
        ::LoadDocumentStream(stream, path);
    }
    // Opening goes through the dialog's own method and not directly to the store.
    void OpenDocument(const QString& path, bool asText, bool editMode) override
    {
        FDialog->CheckChosenFolder();
        FDialog->OpenDocument(path, asText, editMode);
    }

private:
    std::unique_ptr<TFmSourceDialog> FDialog;
};

std::unique_ptr<TRepositoryDialog> MakeSourceDialog()
{
    return std::make_unique<TSourceDialogRequest>();
}

} // namespace

// Only the function's address is stored. FmMain is read when a request is made, so this may run
// before the main window exists.
void InstallSourceDialog()
{
    SetRepositoryDialogFactory(&MakeSourceDialog);
}
