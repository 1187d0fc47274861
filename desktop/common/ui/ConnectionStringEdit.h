#pragma once
#include "core/schema/connections/MaskedConnectionText.h"
#include <QLineEdit>

// A box for an ODBC connection string that never shows its passwords: the values of
// PWD and Password keys stand masked, also while they are typed, and text(), a copy
// or a tool tip only ever hold the mask. ConnectionString() is the real string. A
// program may still set text() as a whole: where it keeps the mask, the password
// stays.
class TConnectionStringEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TConnectionStringEdit(QWidget* parent = nullptr);

    void SetConnectionString(const QString& connectionString);
    QString ConnectionString() const { return FText.Text(); }

private:
    void TakeShown(const QString& shown);
    TMaskedConnectionText FText;
    bool FTyped = false;
    bool FShowing = false;
};
