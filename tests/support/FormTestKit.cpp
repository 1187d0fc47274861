/*
 * Runs defined forms without a user. TFormTestBed builds the database and the dialog service, and
 * its TFormDriver takes over the modal seam to answer their questions. Drivers may nest, as each
 * puts back the seam it found, but they must end in reverse order.
 */
#include "FormTestKit.h"
#include "support/DbTestKit.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/shell/dialogset/DialogSet.h"

#include <QApplication>

QStringList DumpResults(const TParamList& results)
{
    QStringList lines;
    for (const TStringItem& item : results)
        lines.append(item.Text + QStringLiteral(" #") + QString::number(item.Object)
                     + (item.Secret ? QStringLiteral(" secret") : QString()));
    return lines;
}

TFormDriver::TFormDriver() : FPrevious(ModalSeam())
{
    SetModalSeam(this);
}

TFormDriver::~TFormDriver()
{
    SetModalSeam(FPrevious);
}

std::optional<TModalAnswer> TFormDriver::Answer(const TModalQuestion& question)
{
    TModalAnswer answer;
    if (question.Kind == QLatin1String("MsgBox")) {
        Messages.append(question.Title + QStringLiteral(": ") + question.Text);
        answer.Accepted = OnMessage ? OnMessage(question.Text) : true;
        return answer;
    }
    if (question.Kind == QLatin1String("DefinedForm")) {
        ++FormQuestions;
        // The form is found by its title, and the first match is used. Without a match the
        // question has been counted in FormQuestions and is still recorded below as unexpected.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<TFmDefinedForm*>(w);
            if (form && !form->IsWindowMode() && form->windowTitle() == question.Title) {
                answer.Accepted = OnForm ? OnForm(*form) : true;
                return answer;
            }
        }
    }
    Messages.append(QStringLiteral("unexpected: ") + question.Kind);
    return answer;
}

TFormTestBed::TFormTestBed(const QString& alias, const QStringList& statements)
    : FAlias(alias), FFolder(std::make_unique<TDbTestFolder>())
{
    const QString file = FFolder->Path(alias.toLower() + QStringLiteral(".sqlite"));
    // After one failed statement the && skips the rest.
    for (const QString& sql : statements)
        FValid = FValid && ExecSqlite(file, sql);
    AddSqliteAlias(alias, file);
    FSet = std::make_unique<TDialogSet>();
    DialogSet = FSet.get();
    FDriver = std::make_unique<TFormDriver>();
}

TFormTestBed::~TFormTestBed()
{
    // The driver goes first, giving the seam back, and the folder last, after the dialog service
    // that worked on its database.
    FDriver.reset();
    DialogSet = nullptr;
    FSet.reset();
    FFolder.reset();
}

bool TFormTestBed::Run(const QString& document, TParamList* results, std::shared_ptr<QStringList> store)
{
    return FSet->RunDefinedForm(FAlias, document.split(QLatin1Char('\n')), results, std::move(store));
}
