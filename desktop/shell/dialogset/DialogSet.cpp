/*
 * Runs the program's shared dialogs and remembers their last choices in one TDialogSet, so that
 * the next dialog starts where the previous one ended. Repository transfers go through
 * RunTransfer, which works either with a dialog or straight on the document store. Local file
 * dialogs go through RunFileDialog, which first offers the question to the modal seam. The find,
 * field, chart and form dialogs are reached through installed services: the methods pass the
 * remembered values in and take the changed ones back.
 */
#include "desktop/shell/dialogset/DialogSet.h"
#include "core/common/db/ConnectDatabase.h"
#include "desktop/shell/SelItem.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/shell/Main.h"
#include "core/common/db/DocumentStore.h"
#include "platform/base/Exception.h"
#include "platform/base/ModalSeam.h"
#include "platform/base/ProgramFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

TDialogSet* DialogSet = nullptr;

namespace {

// Qt takes the patterns from the last pair of parentheses; the first pair is only part of the text
// shown. The pattern "*" also matches names without a dot.
const QString AllFiles = QStringLiteral("所有文件(*.*) (*)");

struct TFileType {
    QString DefaultExt;
    QString Filter;
};

// The file types of the local file dialogs; a name is matched in either case.
TFileType FileTypeOf(int fileType)
{
    switch (fileType) {
    case 0: return {QStringLiteral("TXT"), QStringLiteral("文本文件(*.TXT) (*.TXT *.txt)")};
    case 1: return {QStringLiteral("BMP"), QStringLiteral("位图文件(*.BMP) (*.BMP *.bmp)")};
    default: return {};
    }
}

// A bare name such as "a.bmp" gives an empty folder, where QFileInfo alone would answer ".";
// "C:/pic/a.bmp" gives "C:/pic".
QString FolderOf(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QFileInfo info(fileName);
    return fileName.contains(QLatin1Char('/')) ? info.path() : QString();
}


} // namespace

TDialogSet::TDialogSet() : LastDate(QDateTime::currentDateTime())
{
    SetFindPrompts(this);
}

TDialogSet::~TDialogSet()
{
    // Withdraws only its own registration, so prompts installed by someone else in the meantime
    // stay in place.
    if (FindPrompts() == this)
        SetFindPrompts(nullptr);
}

// Packs what the last accepted PromptFind or PromptReplace stored; ReplaceMode tells which of the
// two it was.
TFindRequest TDialogSet::FindRequest() const
{
    return {FindText, ReplaceText, MatchWhole, SearchAll, ReplaceAll, ReplaceMode};
}

QString TDialogSet::GetProgramPath()
{
    QString path = ProgramFolder();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Brings the remembered state into a new dialog. SaveDialogState is its counterpart and has to
// follow once the dialog is done, or the user's changes to view and history are lost.
void TDialogSet::LoadDialogState(const QString& path, bool saveMode, TRepositoryDialog& dialog)
{
    dialog.SetDefaultExt(DefaultExt);
    dialog.SetSaveMode(saveMode);
    dialog.SelectPath(path);
    dialog.SetNameHistory(NameHistory);
    dialog.SetViewStyle(ViewStyle);
    dialog.SetTreeVisible(TreeVisible);
}

// Runs after a cancelled dialog too, so path, database and view are remembered either way.
// DefaultExt serves one dialog only and is cleared, so it cannot be added to a name in the next
// one.
void TDialogSet::SaveDialogState(TRepositoryDialog& dialog)
{
    LastPath = dialog.GetChosenPath();
    LastDatabase = dialog.GetDatabaseName();
    NameHistory = dialog.NameHistory();
    ViewStyle = dialog.ViewStyle();
    TreeVisible = dialog.TreeVisible();
    DefaultExt.clear();
}

void TDialogSet::ShowOpeningStatus(const QString& path)
{
    // The name is what follows the last backslash; without one, lastIndexOf gives -1 and the whole
    // path is kept.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
    if (FmMain)
        FmMain->SetStatusText(QStringLiteral("正在打开 %1 ...").arg(name), true);
}

// Common frame of the repository transfers. The transfer function gets the dialog and the chosen
// path, or a null dialog on the silent route, and has to handle both. The result is false only
// when a shown dialog was cancelled, and then the transfer is not called.
template <typename Transfer>
bool TDialogSet::RunTransfer(const QString& path, bool saveMode, bool prompt, Transfer transfer)
{
    if (FmMain)
        FmMain->BeginTask(-1, QStringLiteral("处理中..."));
    // Ends the task on every way out, an exception included. FmMain is tested again because the
    // window may have gone since the task began.
    const auto endTask = qScopeGuard([] {
        if (FmMain)
            FmMain->EndTask(QString());
    });
    if (!prompt && HasDocumentStore()) {
        // A silent transfer needs no dialog: the path goes to the store, which
        // refuses a folder that is not there, as a hidden dialog would.
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
        const QString target = name.contains(QLatin1Char('.')) ? path : path + DefaultExt;
        ShowOpeningStatus(target);
        transfer(nullptr, target);
        // Does by hand the part of SaveDialogState that applies without a dialog; view style and
        // name history stay as they were.
        LastPath = target;
        LastDatabase = DatabaseOfPath(target);
        DefaultExt.clear();
        return true;
    }
    const std::unique_ptr<TRepositoryDialog> dialog = CreateRepositoryDialog();
    LoadDialogState(path, saveMode, *dialog);
    // Without a document store a silent transfer still makes the dialog but does not show it: the
    // path set by LoadDialogState is taken as chosen.
    const bool goOn = !prompt || dialog->ShowModal();
    if (goOn) {
        ShowOpeningStatus(dialog->GetChosenPath());
        transfer(dialog.get(), dialog->GetChosenPath());
    }
    SaveDialogState(*dialog);
    return goOn;
}

bool TDialogSet::SaveStreamToRepository(const QByteArray& stream, const QString& path, bool prompt)
{
    return RunTransfer(path, true, prompt, [&](TRepositoryDialog* d, const QString& chosen) {
        // The leading "::" picks the global store function for the silent route.
        d ? d->StoreDocumentStream(stream, chosen) : ::StoreDocumentStream(stream, chosen, false);
    });
}

bool TDialogSet::SaveFileToRepository(const QString& fileName, const QString& path, bool prompt)
{
    return RunTransfer(path, true, prompt, [&](TRepositoryDialog* d, const QString& chosen) {
        d ? d->StoreLocalFile(fileName, chosen) : ::StoreLocalFile(fileName, chosen);
    });
}

QString TDialogSet::GetRepositoryFileCopy(const QString& path, bool prompt)
{
    // Stays empty when the dialog is cancelled, which is how the caller recognises it.
    QString copy;
    RunTransfer(path, false, prompt, [&](TRepositoryDialog* d, const QString& chosen) {
        copy = d ? d->ExtractToTempFile(chosen) : ::ExtractToTempFile(chosen);
    });
    return copy;
}

bool TDialogSet::LoadStringsFromRepository(QStringList& lines, const QString& path, bool prompt)
{
    return RunTransfer(path, false, prompt, [&](TRepositoryDialog* d, const QString& chosen) {
        d ? d->LoadDocumentLines(lines, chosen) : ::LoadDocumentLines(lines, chosen);
    });
}

bool TDialogSet::LoadStreamFromRepository(QByteArray& stream, const QString& path, bool prompt)
{
    return RunTransfer(path, false, prompt, [&](TRepositoryDialog* d, const QString& chosen) {
        d ? d->LoadDocumentStream(stream, chosen) : ::LoadDocumentStream(stream, chosen);
    });
}

void TDialogSet::OpenRepositoryDocument()
{
    // Edit mode: form, query, analysis and batch documents open in the designer.
    RunTransfer(QString(), false, true, [](TRepositoryDialog* d, const QString& chosen) { d->OpenDocument(chosen, false, true); });
}

// Takes either a bare extension or a full path. ".DBD" sets the default extension and no starting
// path; "db\a.b.txt" starts at that path with ".txt", the part from the last dot on; "db\notes"
// leaves the extension empty. Returns an empty string on cancel.
QString TDialogSet::ChooseRepositoryPath(const QString& pathOrExt, bool saveMode)
{
    const bool extOnly = pathOrExt.startsWith(QLatin1Char('.'));
    if (extOnly) {
        DefaultExt = pathOrExt;
    } else {
        const QString name = pathOrExt.mid(pathOrExt.lastIndexOf(QLatin1Char('\\')) + 1);
        const int dot = int(name.lastIndexOf(QLatin1Char('.')));
        DefaultExt = dot < 0 ? QString() : name.mid(dot);
    }
    const std::unique_ptr<TRepositoryDialog> dialog = CreateRepositoryDialog();
    LoadDialogState(extOnly ? QString() : pathOrExt, saveMode, *dialog);
    const QString chosen = dialog->ShowModal() ? dialog->GetChosenPath() : QString();
    SaveDialogState(*dialog);
    return chosen;
}

bool TDialogSet::ChooseDatabaseAndName(QString& folder, QString& name, bool showName, bool databasesOnly)
{
    const std::unique_ptr<TRepositoryDialog> dialog = CreateRepositoryDialog();
    LoadDialogState(name, false, *dialog);
    // A given name decides where the dialog starts; the folder is used only when there is no name
    // yet.
    if (name.isEmpty() && !folder.isEmpty())
        dialog->GotoPath(folder, false);
    dialog->SetFolderMode(showName, databasesOnly);
    const bool ok = dialog->ShowModal();
    // The caller's folder and name change only on OK, so after a cancel they still hold what was
    // passed in.
    if (ok) {
        folder = databasesOnly ? dialog->GetDatabaseName() : dialog->GetFolderPath();
        name = dialog->NameText();
    }
    SaveDialogState(*dialog);
    return ok;
}

// Needs FileDialog to exist already; RunFileDialog creates it just before the call.
void TDialogSet::PrepareFileDialog(int fileType, bool open, bool multiSelect)
{
    const TFileType type = FileTypeOf(fileType);
    FileDialog->setDirectory(LocalFolder);
    FileDialog->setDefaultSuffix(type.DefaultExt);
    QStringList filters;
    // A negative type, as ChooseOpenFiles passes, has no filter of its own and leaves just the
    // all-files entry.
    if (fileType >= 0)
        filters << type.Filter;
    filters << AllFiles;
    FileDialog->setNameFilters(filters);
    // Switched off explicitly, so saving over an existing file asks first.
    FileDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    FileDialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (open)
        FileDialog->setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else
        FileDialog->setFileMode(QFileDialog::AnyFile);
}

QStringList TDialogSet::RunFileDialog(int fileType, bool open, bool multiSelect, const QString& fileName, const QString& kind)
{
    QStringList chosen;
    FileDialog = new QFileDialog();
    const auto done = qScopeGuard([&] {
        LocalFolder = chosen.isEmpty() ? FolderOf(fileName) : FolderOf(chosen.first());
        delete FileDialog;
        FileDialog = nullptr;
    });
    PrepareFileDialog(fileType, open, multiSelect);
    if (!fileName.isEmpty())
        FileDialog->selectFile(fileName);
    // Describes the prepared dialog, so it has to be built after PrepareFileDialog and selectFile.
    // If the seam answers, no window is shown, and an answer that is not accepted gives an empty
    // list just as a cancel does.
    const TModalQuestion question{kind, FileDialog->windowTitle(), QString(),
                                  {{QStringLiteral("FileName"), fileName},
                                   {QStringLiteral("Folder"), FileDialog->directory().path()},
                                   {QStringLiteral("DefaultSuffix"), FileDialog->defaultSuffix()},
                                   {QStringLiteral("Filters"), FileDialog->nameFilters()},
                                   {QStringLiteral("MultiSelect"), FileDialog->fileMode() == QFileDialog::ExistingFiles}}};
    if (const auto answer = AnswerFromSeam(question)) {
        if (answer->Accepted)
            chosen = answer->Values.value(QStringLiteral("Files")).toStringList();
        return chosen;
    }
    if (FileDialog->exec() == QDialog::Accepted)
        chosen = FileDialog->selectedFiles();
    return chosen;
}

QString TDialogSet::ChooseOpenPicture(const QString& fileName)
{
    // value(0) gives an empty string for an empty list, so a cancel needs no test of its own.
    return RunFileDialog(1, true, false, fileName, QStringLiteral("OpenFile")).value(0);
}

QString TDialogSet::ChooseSavePicture(const QString& fileName)
{
    return RunFileDialog(1, false, false, fileName, QStringLiteral("SaveFile")).value(0);
}

QString TDialogSet::ChooseOpenFiles(const QString& fileName, bool multiSelect)
{
    QString text;
    // Each name ends with a line break, the last one too: two files give "a\r\nb\r\n", and a
    // cancel gives an empty text.
    for (const QString& file : RunFileDialog(-1, true, multiSelect, fileName, QStringLiteral("OpenFile")))
        text += file + QStringLiteral("\r\n");
    return text;
}

QString TDialogSet::ChooseFolder(const QString& initialFolder, const QString& caption)
{
    QString start = initialFolder.isEmpty() ? LocalFolder : initialFolder;
    // A folder that no longer exists is dropped, and the picker then starts in the home folder.
    if (!start.isEmpty() && !QDir(start).exists())
        start.clear();
    QString chosen;
    if (const auto answer = AnswerFromSeam({QStringLiteral("Folder"), caption, QString(), {{QStringLiteral("Folder"), start}}})) {
        if (answer->Accepted)
            chosen = answer->Values.value(QStringLiteral("Folder")).toString();
    } else {
        chosen = QFileDialog::getExistingDirectory(nullptr, caption, start.isEmpty() ? QDir::homePath() : start);
    }
    // After a cancel the starting folder is remembered. The home folder used as a fallback is not,
    // because start is still empty then.
    LocalFolder = chosen.isEmpty() ? start : chosen;
    return chosen;
}

bool TDialogSet::PromptFind()
{
    // The dialog works on a copy, so a cancel leaves the remembered search untouched. NameHistory
    // is passed directly and is not covered by this.
    TFindChoices choices{FindText, MatchWhole, SearchAll, ReplaceText, ReplaceAll};
    if (!FindDialog().ShowFindDialog(choices, NameHistory, false))
        return false;
    FindText = choices.FindText;
    MatchWhole = choices.MatchWhole;
    SearchAll = choices.SearchAll;
    // Marks the request as a plain search; the replace text and ReplaceAll keep their earlier
    // values for the next PromptReplace.
    ReplaceMode = false;
    return true;
}

bool TDialogSet::PromptReplace()
{
    TFindChoices choices{FindText, MatchWhole, SearchAll, ReplaceText, ReplaceAll};
    if (!FindDialog().ShowFindDialog(choices, NameHistory, true))
        return false;
    FindText = choices.FindText;
    MatchWhole = choices.MatchWhole;
    SearchAll = choices.SearchAll;
    ReplaceText = choices.ReplaceText;
    ReplaceAll = choices.ReplaceAll;
    // Set only after acceptance, so a cancelled replace does not turn the previous search into
    // one.
    ReplaceMode = true;
    return true;
}

bool TDialogSet::SelectTableFields(QStringList& chosen, const QString& caption)
{
    TFieldSelection selection{FieldLabel, FieldDisplayMode, FieldAggregate, chosen};
    const bool ok = FieldSelector().SelectTableFields(selection, caption);
    // Label, display mode and aggregate are kept even after a cancel; the caller's field list
    // changes only on OK.
    FieldLabel = selection.Label;
    FieldDisplayMode = selection.DisplayMode;
    FieldAggregate = selection.Aggregate;
    if (ok)
        chosen = selection.Chosen;
    return ok;
}

bool TDialogSet::RunDefinedForm(const QString& databaseName, const QStringList& form, TParamList* results,
                                std::shared_ptr<QStringList> stateStore)
{
    TDefinedFormRunner& runner = DefinedFormRunner();
    if (!ConnectDatabase(databaseName))
        return false;
    // A caller without a state store of its own gets FormState, so such calls share one store.
    return runner.RunDocument(databaseName, form, results, stateStore ? std::move(stateStore) : FormState);
}

QObject* TDialogSet::ShowAddSeriesDialog(QObject* chart, TChartSourceList& sources)
{
    TChartDialogPages pages{AddSeriesPage, SeriesKind};
    // The guard stores the page and series kind however the dialog ends, so the next call opens on
    // them.
    const auto keep = qScopeGuard([&] {
        AddSeriesPage = pages.Page;
        SeriesKind = pages.SeriesKind;
    });
    return ChartDialogs().ShowAddSeriesDialog(chart, sources, pages);
}

void TDialogSet::ShowSeriesProperties(QObject* series, int page)
{
    TChartDialogs& dialogs = ChartDialogs();
    // Checked before anything is shown, since the properties of a series without a data source
    // cannot be set.
    if (!dialogs.HasDataSource(series))
        throw Exception(QStringLiteral("图例缺少数据源,因此无法设置."));
    // A page of -1 means the one used last: with SeriesPage at 2, -1 opens page 2 and 0 opens page
    // 0. The page left open is then remembered, even if the caller had asked for a particular one.
    TChartDialogPages pages{page == -1 ? SeriesPage : page, 0};
    const auto keep = qScopeGuard([&] { SeriesPage = pages.Page; });
    dialogs.ShowSeriesProperties(series, dialogs.SeriesTitle(series), pages);
}

void TDialogSet::ShowChartProperties(QObject* chart, QObject*& currentSeries, TChartSourceList& sources, int page)
{
    // Same page rule as for a series, but with a memory of its own in ChartPage. The current
    // series goes by reference, so the dialog can hand back another one.
    TChartDialogPages pages{page == -1 ? ChartPage : page, 0};
    const auto keep = qScopeGuard([&] { ChartPage = pages.Page; });
    ChartDialogs().ShowChartProperties(chart, currentSeries, sources, pages);
}

int TDialogSet::ChooseListItem(const QStringList& items, const QString& caption, const QList<int>* imageIndexes)
{
    TFmSelItem dialog;
    if (!caption.isEmpty())
        SetCaptionSuffix(&dialog, caption);
    if (imageIndexes)
        dialog.SetImageIndexes(*imageIndexes);
    dialog.ComboBox1->clear();
    dialog.ComboBox1->addItems(items);
    const int remembered = int(items.indexOf(LastItemText));
    // Preselects the text used last if this list has it: with "C" remembered, the list A, B, C
    // starts at 2, and a list without "C" starts at 0. An empty list gets -1, no selection.
    dialog.ComboBox1->setCurrentIndex(remembered >= 0 ? remembered : (items.isEmpty() ? -1 : 0));
    // Declared after the dialog, so it runs while the combo box still exists. The text is
    // remembered on a cancel too, and one memory serves the lists of all callers.
    const auto keep = qScopeGuard([&] { LastItemText = dialog.ComboBox1->currentText(); });
    if (dialog.ShowModal() != QDialog::Accepted)
        return -1;
    // The index is looked up by text, case included, so of several equal entries the first one's
    // index is returned.
    return dialog.ComboBox1->findText(dialog.ComboBox1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}
