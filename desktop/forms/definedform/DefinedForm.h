#pragma once
#include "core/common/ParamList.h"
#include "desktop/shell/MDIChild.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class QTabWidget;
class TExpression;
class TFormTreeSource;
class TQuery;
struct TControlAttributes;
struct TFormElement;
struct TInputFrameProtocol;
struct TPlacement;
namespace Ui { class TFmDefinedForm; }

// A user-defined form built from a form document: one page per page element, one
// input frame per control element, placed by the running layout. The document's
// root makes it a modal dialog that hands back the frames' result list on OK, or an
// MDI window that stays open. It remembers its active page and the state of every
// named frame between runs in its caller's state store.
//
// The frames of each control kind are built by the builders registered for the
// kinds (ControlBuilders.h); they use the services below while they are built and
// afterwards (the form's query, the condition tester, the trees of the form).
class TFmDefinedForm : public TFmMDIChild {
    Q_OBJECT
public:
    explicit TFmDefinedForm(QWidget* parent = nullptr);
    ~TFmDefinedForm() override;

    // Builds the form from the document text and runs it. True only when it ran as a
    // dialog and was closed with OK; results (when given) then hold the result list.
    // A form that runs as a window returns false at once and stays open, keeping the
    // state store until it closes. The database is one already connected.
    bool RunDocument(const QString& databaseName, const QStringList& formXml, TParamList* results,
                     std::shared_ptr<QStringList> stateStore);
    bool IsWindowMode() const { return FWindowMode; }

    // For the builders.
    QWidget* CurrentParent() const { return FCurrentParent; }
    QString DatabaseName() const { return FDatabaseName; }
    // Places a new frame (a child of CurrentParent) by the element's common
    // attributes: name, position (the running position when none is given), size,
    // alignment with its splitter, and caption; then gives it its running component
    // name and enters it among the form's frames.
    void SetupControl(QWidget* frame, const TControlAttributes& attributes);
    // The items of a combo box or radio group element: fixed items and the rows of
    // item statements, in document order.
    TStringItems LoadItems(const TFormElement& element);
    // Replaces target by the rows of the statements, run in order.
    void LoadListFromQueries(TStringItems& target, const QStringList& statements);
    // The query every statement of the form runs on, and the condition tester.
    TQuery* FormQuery() const { return FFormQuery; }
    TExpression* Expression() const { return FExpression.get(); }
    // Trees that other frames may follow, by control name (compared without regard
    // to case); a name not entered (yet) finds none.
    void AddTreeFrame(const QString& name, TFormTreeSource* tree);
    TFormTreeSource* FindTreeFrame(const QString& name) const;

    // The running positions given to controls without 左 or 上.
    int NextLeft() const { return FNextLeft; }
    int NextTop() const { return FNextTop; }
    QTabWidget* PageControl() const { return FPageControl; }

protected:
    bool CanAccept() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TBuiltFrame {
        QPointer<QWidget> Frame;
        int Page = -1;
        QString Name;  // empty: gives no result and keeps no state
        const TInputFrameProtocol* Protocol = nullptr;
    };
    void SetupWindow(const TPlacement& placement);
    void BecomeWindow(int pageCount);
    void BuildPage(const TFormElement& page, int index);
    void BuildControl(const TFormElement& control);
    void AppendQueryRows(TStringItems& items, const QString& sql);
    bool ValidateFrames();
    void CollectResults(TParamList& results);
    void RestoreFormState();
    void SaveFormState();
    // Closing: the datasets first, then the state; once.
    void FormClose();
    QString PageStateKey() const;

    Ui::TFmDefinedForm* ui;
    QTabWidget* FPageControl = nullptr;
    QWidget* FCurrentParent = nullptr;
    TQuery* FFormQuery = nullptr;
    std::unique_ptr<TExpression> FExpression;
    std::shared_ptr<QStringList> FStateStore;
    QList<TBuiltFrame> FFrames;
    QList<QPair<QString, TFormTreeSource*>> FTreeFrames;
    QString FDatabaseName;
    QString FCaption;
    int FWindowAlign = 0;
    int FControlCounter = 0;
    int FNextLeft = 0;
    int FNextTop = 0;
    int FPageIndex = -1;
    bool FSaveStateOnClose = true;
    bool FConfirmSubmit = false;
    bool FWindowMode = false;
    bool FClosed = false;
};
