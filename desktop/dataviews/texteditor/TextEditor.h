#pragma once
#include "core/common/db/CloseDataSets.h"
#include "desktop/shell/DocumentWindow.h"
#include "desktop/shell/MDIChild.h"

class QTextEdit;
class TDataSet;
class TDBMemoEdit;

// The text window, in one of two modes fixed when it opens. Document mode edits a
// text document of the repository (or a new one), read and stored through the
// dialog service's repository dialogs only. Memo mode edits one memo field of a
// dataset's current record in place: the record enters edit state with the first
// change, and the text is in the field when the window closes or the dataset is
// about to close. A document's save checks that the stored document is still the
// one the window loaded.
class TFmTextEditor : public TFmMDIChild, public TBlobEditor, public TDocumentWindow {
    Q_OBJECT
public:
    explicit TFmTextEditor(QWidget* parent = nullptr);
    ~TFmTextEditor() override;

    QTextEdit* RichEdit1;
    TDBMemoEdit* DBRichEdit1;
    QString DocumentPath;
    QString EditedDocumentPath() const override { return IsMemoMode() ? QString() : DocumentPath; }

    // Document mode: the document's bytes (UTF-8, or GBK as older documents hold
    // them) under path; with no bytes a new document.
    void LoadDocument(const QByteArray* text, const QString& path);
    // Memo mode on the field of the dataset.
    void BindMemoField(TDataSet* dataSet, const QString& fieldName);
    bool IsMemoMode() const;
    // Stores the document in the repository, with the save dialog when prompt is
    // set; true when it was stored.
    bool SaveDocument(bool prompt);

    void ApplyFormOptions() override;
    bool CloseQuery() override;

    Q_INVOKABLE void NewMethod();
    Q_INVOKABLE void OpenMethod();
    Q_INVOKABLE bool GetOpenMethodEnabled();
    Q_INVOKABLE void SaveMethod();
    Q_INVOKABLE bool GetSaveMethodEnabled();
    Q_INVOKABLE void SaveAsMethod();
    Q_INVOKABLE bool GetSaveAsMethodEnabled();

    // The blob-editor protocol the dataset's closing uses.
    TDataSet* EditedDataSet() const override;
    QString EditedFieldName() const override;
    bool IsTextEditor() const override { return true; }
    void WriteBackToField() override;
    void Unbind() override;
    void CloseEditor() override;

private:
    void SetDocumentSuffix();
    QString FVersion;  // of the stored document the window shows, as loaded or stored
};

// A new document window (owned by the application) on the text under path, or a
// new empty document.
TFmTextEditor* ShowTextEditor(const QByteArray* text, const QString& path);
// A new memo window on the field of the dataset's current record.
TFmTextEditor* OpenMemoFieldEditor(TDataSet* dataSet, const QString& fieldName);
