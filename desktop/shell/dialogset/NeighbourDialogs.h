#pragma once
#include <QDateTime>
#include <QStringList>
#include <memory>

class QObject;
class TChartSourceList;
class TParamList;

// The dialogs of later subsystems that the dialog service shows: the repository
// open/save dialog, the find dialog and the field selector of the data windows, the
// defined forms and the chart dialogs; and the XML designer the forms open in edit
// mode. Each subsystem installs its part; until it
// does, the service says plainly that the dialog is not available yet.

// The repository open/save dialog with the repository operations the service runs
// on its choice.
class TRepositoryDialog {
public:
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    virtual ~TRepositoryDialog() = default;
    virtual void SetDefaultExt(const QString& ext) = 0;
    virtual void SetSaveMode(bool save) = 0;
    virtual void SelectPath(const QString& path) = 0;
    virtual void GotoPath(const QString& path, bool raiseIfMissing) = 0;
    virtual void SetFolderMode(bool showName, bool databasesOnly) = 0;
    virtual QStringList NameHistory() const = 0;
    virtual void SetNameHistory(const QStringList& names) = 0;
    virtual QString NameText() const = 0;
    virtual int ViewStyle() const = 0;
    virtual void SetViewStyle(int style) = 0;
    virtual bool TreeVisible() const = 0;
    virtual void SetTreeVisible(bool visible) = 0;
    virtual bool ShowModal() = 0;
    virtual QString GetChosenPath() const = 0;
    virtual QString GetDatabaseName() const = 0;
    virtual QString GetFolderPath() const = 0;

    virtual void StoreDocumentStream(const QByteArray& stream, const QString& path) = 0;
    virtual void StoreLocalFile(const QString& fileName, const QString& path) = 0;
    virtual QString ExtractToTempFile(const QString& path) = 0;
    virtual void LoadDocumentLines(QStringList& lines, const QString& path) = 0;
    virtual void LoadDocumentStream(QByteArray& stream, const QString& path) = 0;
    virtual void OpenDocument(const QString& path, bool asText, bool editMode) = 0;
};

// The find dialog, the field selector and the defined forms.
struct TFindChoices {
    QString FindText;
    bool MatchWhole = false;
    bool SearchAll = false;
    QString ReplaceText;
    bool ReplaceAll = false;
};

struct TFieldSelection {
    bool Label = false;
    int DisplayMode = 1;
    int Aggregate = 0;
    QStringList Chosen;
};

struct TChartDialogPages {
    int Page = 0;       // page shown at the start, and at the end
    int SeriesKind = 0; // the add-layer dialog's layer kind
};

// The data windows' find dialog.
class TFindDialog {
public:
    virtual ~TFindDialog() = default;
    // The find dialog (or its replace layout): on OK writes the choices back, puts
    // a new find text at the top of history and returns true.
    virtual bool ShowFindDialog(TFindChoices& choices, QStringList& history, bool replaceMode) = 0;
};

// The data windows' field selector.
class TFieldSelector {
public:
    virtual ~TFieldSelector() = default;
    // The label, mode and aggregate come back whether it is confirmed or not,
    // Chosen only on OK (true).
    virtual bool SelectTableFields(TFieldSelection& selection, const QString& caption) = 0;
};

// A defined form run as a dialog (or left open as an MDI window, giving false). On
// OK the results (when given) become the form's result list. The state store is
// shared: a form left open as a window keeps it until it closes, however long its
// caller lives.
class TDefinedFormRunner {
public:
    virtual ~TDefinedFormRunner() = default;
    virtual bool RunDocument(const QString& databaseName, const QStringList& form, TParamList* results,
                             std::shared_ptr<QStringList> stateStore) = 0;
};

// The XML document designer, which opens a document's text in a window of its own
// for the database and under the repository path.
class TXmlDocumentEditor {
public:
    virtual ~TXmlDocumentEditor() = default;
    virtual void EditXmlDocument(const QString& databaseName, const QStringList& lines, const QString& path) = 0;
};

// The chart dialogs; pages and the layer kind go in and come back. The chart and
// its layers are the chart kit's objects; the sources are the chart window's list,
// to which the add-layer dialog appends the source it opens.
class TChartDialogs {
public:
    virtual ~TChartDialogs() = default;
    virtual QObject* ShowAddSeriesDialog(QObject* chart, TChartSourceList& sources, TChartDialogPages& pages) = 0;
    // Whether the layer has a data source.
    virtual bool HasDataSource(QObject* series) const = 0;
    virtual QString SeriesTitle(QObject* series) const = 0;
    virtual void ShowSeriesProperties(QObject* series, const QString& caption, TChartDialogPages& pages) = 0;
    virtual void ShowChartProperties(QObject* chart, QObject*& currentSeries, TChartSourceList& sources,
                                     TChartDialogPages& pages) = 0;
};

// Installs the repository dialog's maker (nullptr removes it).
using TRepositoryDialogFactory = std::unique_ptr<TRepositoryDialog> (*)();
void SetRepositoryDialogFactory(TRepositoryDialogFactory factory);
std::unique_ptr<TRepositoryDialog> CreateRepositoryDialog();

// Install the other dialogs (not owned; nullptr removes them). The getters raise
// the not-available message while nothing is installed; the find dialog is part of
// every program, so its getter only reports that it was not installed.
void SetFindDialog(TFindDialog* dialog);
void SetFieldSelector(TFieldSelector* selector);
void SetDefinedFormRunner(TDefinedFormRunner* runner);
void SetChartDialogs(TChartDialogs* dialogs);
void SetXmlDocumentEditor(TXmlDocumentEditor* editor);
TFindDialog& FindDialog();
TFieldSelector& FieldSelector();
TDefinedFormRunner& DefinedFormRunner();
TChartDialogs& ChartDialogs();
TXmlDocumentEditor& XmlDocumentEditor();
