#pragma once
#include "core/common/ParamList.h"
#include "platform/base/ModalSeam.h"
#include <QStringList>
#include <functional>
#include <memory>

class TDbTestFolder;
class TDialogSet;
class TFmDefinedForm;

// A result list one entry a line: its text, " #" and its field-type code, and
// " secret" for an entry that must never be written out.
QStringList DumpResults(const TParamList& results);

// Answers the modal questions of a form test while it lives. The defined form's own
// question hands the test the form, which it may fill in before it answers OK (true)
// or Cancel; message boxes are recorded as title and text, and answered by
// OnMessage (OK when there is none).
class TFormDriver : public TModalSeam {
public:
    TFormDriver();
    ~TFormDriver() override;
    std::optional<TModalAnswer> Answer(const TModalQuestion& question) override;

    std::function<bool(TFmDefinedForm& form)> OnForm;
    std::function<bool(const QString& text)> OnMessage;
    QStringList Messages;   // "警告: ..." and the like, in order
    int FormQuestions = 0;

private:
    TModalSeam* FPrevious;
};

// What a form test runs in: a program folder of its own, a SQLite database made by
// the statements under the alias, the dialog service and the driver that answers
// the forms' questions. Built in a test's init, dropped in its cleanup.
class TFormTestBed {
public:
    TFormTestBed(const QString& alias, const QStringList& statements);
    ~TFormTestBed();
    // Whether the database could be made.
    bool IsValid() const { return FValid; }
    // Runs the document through the dialog service on the database.
    bool Run(const QString& document, TParamList* results, std::shared_ptr<QStringList> store = nullptr);
    TDialogSet& Set() const { return *FSet; }
    TFormDriver& Driver() const { return *FDriver; }

private:
    QString FAlias;
    std::unique_ptr<TDbTestFolder> FFolder;
    std::unique_ptr<TDialogSet> FSet;
    std::unique_ptr<TFormDriver> FDriver;
    bool FValid = true;
};
