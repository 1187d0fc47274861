#pragma once
#include "desktop/shell/Dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
struct TFindChoices;

// The find dialog, and in its replace layout the replace dialog: what to find, what
// to put in its place and how, with the texts used before to pick from. It searches
// nothing itself.
class TFmFinder : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmFinder(QWidget* parent = nullptr);

    QLabel* NameLabel;
    QComboBox* FindTextCombo;
    QCheckBox* MatchCheckBox;
    QCheckBox* GlobalCheckBox;
    QLabel* ReplaceLabel;
    QComboBox* ReplaceCombo;
    QCheckBox* ReplaceAllCheckBox;

    // The replace layout shows the replace row; the find layout hides it.
    void SetReplaceMode(bool replaceMode);
    QString GetFindText() const;
    QString GetReplaceText() const;
    bool GetMatchWhole() const;
    bool GetSearchAll() const;
    bool GetReplaceAll() const;
    void SetFindText(const QString& text);
    void SetReplaceText(const QString& text);
    void SetMatchWhole(bool on);
    void SetSearchAll(bool on);

    // OK: an empty find text is refused; replacing all asks first.
    Q_INVOKABLE bool OkBtnClick();

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override { return OkBtnClick(); }
};

// Shows the dialog over the caller's choices; on OK writes them back (the replace
// text and switch only in the replace layout), puts texts new to history at its top
// and gives true. Cancel changes nothing.
bool ShowFindDialog(TFindChoices& choices, QStringList& history, bool replaceMode);

// Puts the dialog into the dialog service as its find and replace prompt.
void InstallFindDialog();
