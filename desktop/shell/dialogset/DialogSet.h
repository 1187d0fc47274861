#pragma once
#include "desktop/shell/dialogset/NeighbourDialogs.h"
#include "desktop/shell/FindPrompts.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <memory>

class QFileDialog;
class TParamList;

// The desktop program's single dialog service: every part opens repository
// documents, local files and folders, the find dialog (it is the windows' find
// prompts while it lives), the field selector, defined
// forms, the chart dialogs and the item picker through it, and it remembers what
// the user chose last. The members are shared state that other windows read and
// write directly; they live in memory for the run of the program only.
class TDialogSet : public TFindPrompts {
public:
    TDialogSet();
    ~TDialogSet() override;
    TDialogSet(const TDialogSet&) = delete;
    TDialogSet& operator=(const TDialogSet&) = delete;

    QString FindText;
    QString ReplaceText;
    QString LocalFolder;
    QString LastTreePath;
    QString ExplorerPath;
    QString DefaultExt;     // with its dot, for the next repository dialog only
    QString LastPath;
    QString LastDatabase;
    QString LastItemText;
    bool TreeVisible = true;
    bool MatchWhole = false;
    bool SearchAll = false;
    bool FieldLabel = false;
    bool ReplaceAll = false;
    bool ReplaceMode = false;
    int FieldDisplayMode = 1;
    int FieldAggregate = 0;
    int PalettePage = 0;
    int AddSeriesPage = 0;
    int SeriesPage = 0;
    int ChartPage = 0;
    int SeriesKind = 0;
    int NameColumnWidth = 180;
    int ExplorerTreeWidth = 210;
    int SizeColumnWidth = 70;
    int TypeColumnWidth = 140;
    int TimeColumnWidth = 130;
    QDateTime LastDate;
    QFileDialog* FileDialog = nullptr;  // while a local file dialog is shown
    QStringList NameHistory;            // also the find dialog's history
    // The defined forms' remembered state for callers that keep none of their own;
    // shared, so that a form left open as a window may outlive the service.
    std::shared_ptr<QStringList> FormState = std::make_shared<QStringList>();
    int ViewStyle = TRepositoryDialog::vsReport;

    // Repository documents.
    bool SaveStreamToRepository(const QByteArray& stream, const QString& path, bool prompt);
    bool SaveFileToRepository(const QString& fileName, const QString& path, bool prompt);
    QString GetRepositoryFileCopy(const QString& path, bool prompt);
    bool LoadStringsFromRepository(QStringList& lines, const QString& path, bool prompt);
    bool LoadStreamFromRepository(QByteArray& stream, const QString& path, bool prompt);
    void OpenRepositoryDocument();
    QString ChooseRepositoryPath(const QString& pathOrExt, bool saveMode);
    bool ChooseDatabaseAndName(QString& folder, QString& name, bool showName, bool databasesOnly);

    // Local files and folders.
    QString ChooseOpenPicture(const QString& fileName);
    QString ChooseSavePicture(const QString& fileName);
    // The chosen names, each followed by CR LF.
    QString ChooseOpenFiles(const QString& fileName, bool multiSelect);
    QString ChooseFolder(const QString& initialFolder, const QString& caption);
    // The program's folder with a trailing separator; needs no instance.
    static QString GetProgramPath();

    // Other dialogs.
    bool PromptFind() override;
    bool PromptReplace() override;
    TFindRequest FindRequest() const override;
    void ClearSearchAll() override { SearchAll = false; }
    bool SelectTableFields(QStringList& chosen, const QString& caption);
    // Connects the database (false when that yields none) and runs the form document;
    // without a state store of the caller's the service's own is used.
    bool RunDefinedForm(const QString& databaseName, const QStringList& form, TParamList* results,
                        std::shared_ptr<QStringList> stateStore = nullptr);
    QObject* ShowAddSeriesDialog(QObject* chart, TChartSourceList& sources);
    void ShowSeriesProperties(QObject* series, int page);
    void ShowChartProperties(QObject* chart, QObject*& currentSeries, TChartSourceList& sources, int page);
    // The index of the chosen item; -1 when cancelled.
    int ChooseListItem(const QStringList& items, const QString& caption, const QList<int>* imageIndexes);

    // Steps shared by the repository operations.
    void LoadDialogState(const QString& path, bool saveMode, TRepositoryDialog& dialog);
    void SaveDialogState(TRepositoryDialog& dialog);
    void ShowOpeningStatus(const QString& path);
    // Types: 0 text, 1 picture (bitmap), -1 any file.
    void PrepareFileDialog(int fileType, bool open, bool multiSelect);

private:
    // Runs the transfer on the chosen path: on the dialog when it prompts, else
    // straight on the document store (dialog nullptr) when one is installed.
    template <typename Transfer>
    bool RunTransfer(const QString& path, bool saveMode, bool prompt, Transfer transfer);
    QStringList RunFileDialog(int fileType, bool open, bool multiSelect, const QString& fileName, const QString& kind);
};

// The one instance, made by the main window right after the options store.
extern TDialogSet* DialogSet;
