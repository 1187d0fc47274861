#pragma once
#include "desktop/shell/Dialog.h"
#include "platform/data/Connection.h"

namespace Ui { class TFmEngineAdmin; }

// The engine's administrator: the aliases of the engine configuration with their
// drivers and parameters, to add, edit, test and delete. Every change is written to
// the configuration at once, one alias in one write; a password is never stored.
class TFmEngineAdmin : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmEngineAdmin(QWidget* parent = nullptr);
    ~TFmEngineAdmin() override;

    // The alias shown (empty while a new one is being entered).
    QString CurrentAlias() const { return FCurrent; }
    void ShowAlias(const QString& name);
    // The parameters the controls hold.
    TConnectionParams EditedParams() const;

    Q_INVOKABLE void NewBtnClick();
    Q_INVOKABLE void SaveBtnClick();
    Q_INVOKABLE void DeleteBtnClick();
    Q_INVOKABLE void TestBtnClick();
    Q_INVOKABLE void FolderBtnClick();
    Q_INVOKABLE void FileBtnClick();

protected:
    // OK saves what was changed first; a change that cannot be saved keeps the
    // dialog open.
    bool CanAccept() override;

private:
    void LoadAliases(const QString& select);
    void SelectDriver(const QString& driver);
    void SetDirty() { FDirty = true; }
    Ui::TFmEngineAdmin* ui;
    QString FCurrent;
    bool FDirty = false;
    bool FLoading = false;
};

// Puts the administrator behind the main window's engine command and the ODBC
// administrator behind its ODBC command; once at start-up.
void InstallEngineAdmin();
