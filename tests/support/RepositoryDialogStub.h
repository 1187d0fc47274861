/*
 * Each override has an empty body or returns a fixed value, so code that drives the dialog runs
 * through without a window. No state links the methods: what a setter receives is dropped, and no
 * getter reflects it.
 */
#pragma once
#include "desktop/shell/dialogset/NeighbourDialogs.h"

#include <QByteArray>
#include <QStringList>

// A repository dialog that shows nothing and stores nothing: the user cancels it.
// Tests override the few answers they script.
class TRepositoryDialogStub : public TRepositoryDialog {
public:
    void SetDefaultExt(const QString&) override {}
    void SetSaveMode(bool) override {}
    void SelectPath(const QString&) override {}
    void GotoPath(const QString&, bool) override {}
    void SetFolderMode(bool, bool) override {}
    QStringList NameHistory() const override { return {}; }
    void SetNameHistory(const QStringList&) override {}
    QString NameText() const override { return {}; }
    // Stays vsReport even after SetViewStyle, so a test that follows a style change has to
    // override both.
    int ViewStyle() const override { return vsReport; }
    void SetViewStyle(int) override {}
    bool TreeVisible() const override { return true; }
    void SetTreeVisible(bool) override {}
    bool ShowModal() override { return false; }
    QString GetChosenPath() const override { return {}; }
    QString GetDatabaseName() const override { return {}; }
    QString GetFolderPath() const override { return {}; }
    void StoreDocumentStream(const QByteArray&, const QString&) override {}
    void StoreLocalFile(const QString&, const QString&) override {}
    QString ExtractToTempFile(const QString&) override { return {}; }
    // Leaves the caller's list as it was, neither filled nor cleared; LoadDocumentStream does the
    // same with its bytes.
    void LoadDocumentLines(QStringList&, const QString&) override {}
    void LoadDocumentStream(QByteArray&, const QString&) override {}
    void OpenDocument(const QString&, bool, bool) override {}
};
