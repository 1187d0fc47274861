/*
 * Builds a form from its XML document and runs it either as a modal dialog or as a window that
 * stays open. RunDocument reads the root attributes, builds the pages through the registered
 * builders, which hand their frames back to SetupControl, and then restores the saved state.
 * FFrames, filled in build order, is what validation, result collection and state saving later
 * walk through. A dialog is finished within RunDocument, a window in closeEvent; both end in
 * FormClose.
 */
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/AlignLayout.h"
#include "desktop/forms/definedform/AlignSplitter.h"
#include "desktop/forms/definedform/ControlBuilders.h"
#include "desktop/forms/definedform/FormTreeSource.h"
#include "desktop/forms/definedform/HandlerEntry.h"
#include "core/forms/document/FormStateStore.h"
#include "core/forms/document/FormStructure.h"
#include "core/forms/document/FormVocabulary.h"
#include "core/forms/document/InputControlAttributes.h"
#include "core/common/db/DataSetToList.h"
#include "core/common/db/Expression.h"
#include "core/common/db/StatementRunner.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "core/common/NotAvailable.h"
#include "desktop/common/ui/ShellOpen.h"
#include "core/common/db/TaskScope.h"
#include "platform/data/Query.h"
#include "desktop/shell/Dialog.h"
#include "desktop/shell/Main.h"
#include "ui_DefinedForm.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>

namespace {

TAlignLayout* AlignLayoutOf(QWidget* parent)
{
    return qobject_cast<TAlignLayout*>(parent->layout());
}

} // namespace

TFmDefinedForm::TFmDefinedForm(QWidget* parent)
    : TFmMDIChild(parent, TDeferMdi{}), ui(new Ui::TFmDefinedForm), FFormQuery(new TQuery(this)),
      FExpression(std::make_unique<TExpression>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmDefinedForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FPageControl = ui->PageControl1;
    // Stays the parent of the controls when a window has no page control; otherwise BuildPage
    // replaces it with each sheet.
    FCurrentParent = this;
    EngraveLabel(ui->Label2);
    connect(ui->OkBtn, &QPushButton::clicked, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->HelpBtn, &QPushButton::clicked, this, [this] { HandlerEntry([this] { ShowHelpTopic(GetHelpTopic()); }); });
}

TFmDefinedForm::~TFmDefinedForm()
{
    delete ui;
}

// True only for a dialog that was accepted. A window returns false as soon as it is built, and a
// cancelled dialog leaves results untouched.
bool TFmDefinedForm::RunDocument(const QString& databaseName, const QStringList& formXml, TParamList* results,
                                 std::shared_ptr<QStringList> stateStore)
{
    // The store and the database names are set before anything is built, because builders may
    // already run statements through LoadItems.
    FStateStore = std::move(stateStore);
    FDatabaseName = databaseName;
    FFormQuery->SetDatabaseName(databaseName);
    FExpression->SetDatabaseName(databaseName);

    // A document that is no XML fails before the status task begins.
    const TFormElement root = ReadFormDocument(formXml);
    FCaption = root.Attribute(FormWord::Caption).value_or(FormWord::DefaultCaption.toString());
    setWindowTitle(FCaption);
    const TTaskScope task(QStringLiteral("正在打开 %1 ...").arg(FCaption));

    const TFormRootAttributes attributes = ReadRootAttributes(root);
    SetupWindow(attributes.Placement);
    FSaveStateOnClose = attributes.SaveState;
    FConfirmSubmit = attributes.ConfirmSubmit;
    // Tabs do not wrap here; rather than scroll, they then all stay in sight, shortened.
    if (attributes.MultiLineTabs) {
        FPageControl->setUsesScrollButtons(false);
        FPageControl->setElideMode(Qt::ElideRight);
    }
    if (attributes.TabStyle && *attributes.TabStyle != 0) {
        FPageControl->setDocumentMode(true);
        FPageControl->tabBar()->setDrawBase(*attributes.TabStyle != 2);
    }
    // Has to come before the pages are built: it may remove the page control and give the form
    // itself the align layout that SetupControl needs.
    if (!attributes.IsDialog)
        BecomeWindow(int(root.Children.size()));

    for (qsizetype i = 0; i < root.Children.size(); ++i)
        BuildPage(root.Children.at(i), int(i));

    ApplyFormOptions();
    ApplyOptionsToFrames(this);
    // Needs all pages and frames in place, since it selects a page by index and hands each frame
    // its status.
    RestoreFormState();
    if (FWindowMode)
        return false;

    int result = QDialog::Rejected;
    {
        // The status task is suspended while the user works in the dialog. The guard resumes it
        // even when ShowModal throws, so that the task scope above ends in its normal state.
        if (FmMain)
            FmMain->SuspendTask();
        const auto resume = qScopeGuard([] {
            if (FmMain)
                FmMain->ResumeTask();
        });
        result = ShowModal();
    }
    // Runs after a cancel as well, so the form state is saved whichever way the dialog ends. The
    // frames still exist afterwards and can give their results.
    FormClose();
    if (result != QDialog::Accepted)
        return false;
    if (results)
        CollectResults(*results);
    return true;
}

void TFmDefinedForm::SetupWindow(const TPlacement& placement)
{
    // A dialog is centred when shown and a window takes the default place: the left
    // and top of the document leave no trace.
    if (placement.Width || placement.Height)
        resize(placement.Width.value_or(width()), placement.Height.value_or(height()));
    // Only BecomeWindow uses this; a dialog ignores the alignment.
    FWindowAlign = placement.Align.value_or(alNone);
}

void TFmDefinedForm::BecomeWindow(int pageCount)
{
    FWindowMode = true;
    delete ui->Band;
    // CanAccept tests this pointer before it touches the OK button.
    ui->Band = nullptr;
    // With at most one page no tabs are needed. The old layout must be deleted first, as a widget
    // accepts a new layout only when it has none.
    if (pageCount <= 1) {
        delete FPageControl;
        FPageControl = nullptr;
        delete layout();
        new TAlignLayout(this);
    }
    PlaceInMdiArea();
    if (!SubWindow()) {
        // No main window to hold it (a tool of its own): a window that goes when closed.
        setWindowFlags(Qt::Window);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    // The window is shown while still empty. Qt does not show children added to a visible parent
    // by itself, so SetupControl shows each frame.
    show();
    // A side alignment stretches the subwindow along that side and keeps its other dimension:
    // aligned left in an area 800 by 600, a window 200 wide becomes 200 by 600 at the origin.
    if (QMdiSubWindow* sub = SubWindow()) {
        const QRect area = sub->mdiArea()->viewport()->rect();
        switch (FWindowAlign) {
        case alTop: sub->setGeometry(0, 0, area.width(), sub->height()); break;
        case alBottom: sub->setGeometry(0, area.height() - sub->height(), area.width(), sub->height()); break;
        case alLeft: sub->setGeometry(0, 0, sub->width(), area.height()); break;
        case alRight: sub->setGeometry(area.width() - sub->width(), 0, sub->width(), area.height()); break;
        case alClient: sub->showMaximized(); break;
        default: break;
        }
    }
}

void TFmDefinedForm::BuildPage(const TFormElement& page, int index)
{
    if (FPageControl) {
        const TFormPageAttributes attributes = ReadPageAttributes(page);
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));
        new TAlignLayout(sheet);
        FPageControl->addTab(sheet, attributes.Caption);
        if (attributes.HidesPages)
            FPageControl->hide();
        if (attributes.Highlighted)
            FPageControl->tabBar()->setTabTextColor(index, palette().color(QPalette::Highlight));
        // The sheet gets its true size when the form is shown; meanwhile aligned
        // controls stretch over about that much.
        const int tabs = FPageControl->tabBar()->sizeHint().height();
        // For example, a page control of 400 by 300 with tabs 24 high gives a sheet of 394 by 270.
        sheet->resize(qMax(0, FPageControl->width() - 6), qMax(0, FPageControl->height() - tabs - 6));
        FCurrentParent = sheet;
        // Recorded with every frame built from here on, so that ValidateFrames can turn to the
        // page of a rejected input.
        FPageIndex = index;
    }
    for (const TFormElement& control : page.Children)
        BuildControl(control);
}

void TFmDefinedForm::BuildControl(const TFormElement& control)
{
    // An element that is no control kind is skipped silently, while a known kind without a builder
    // raises an error and stops the form from opening.
    if (!IsControlKind(control.Name))
        return;
    const TControlBuilder* builder = FindControlBuilder(control.Name);
    if (!builder)
        RaiseNotAvailable(QStringLiteral("窗体控件 %1").arg(control.Name));
    (*builder)(*this, control);
}

// Places a configured frame and records it. The steps depend on each other: position and size come
// before the alignment, which sorts by position, and the caption comes before the next free place
// is worked out, as it may change the frame's size. The current parent must carry a TAlignLayout,
// as the sheets and a window without pages do.
void TFmDefinedForm::SetupControl(QWidget* frame, const TControlAttributes& attributes)
{
    const TPlacement& p = attributes.Placement;
    // Without a position of its own the frame goes to the next free place, behind the left or top
    // aligned ones built before it.
    frame->move(p.Left.value_or(FNextLeft), p.Top.value_or(FNextTop));
    frame->resize(p.Width.value_or(frame->width()), p.Height.value_or(frame->height()));
    frame->setProperty(ControlNameProperty, attributes.ResultName());
    TAlignLayout* layout = AlignLayoutOf(FCurrentParent);
    if (p.Align)
        layout->SetAlign(frame, *p.Align);
    const TInputFrameProtocol* protocol = InputFrameProtocol(frame);
    if (protocol && protocol->SetCaptionMethod) {
        protocol->SetCaptionMethod(frame, attributes.Caption);
        // Closes gaps or overlaps left by a frame whose size changed with its caption.
        layout->Realign();
    }
    // Read after the layout has run, so the next place follows from the frame's real geometry: a
    // left frame at 0 with width 150 sets FNextLeft to 151.
    const int align = layout->AlignOf(frame);
    if (align == alLeft || align == alTop) {
        if (align == alLeft)
            FNextLeft = frame->x() + frame->width() + 1;
        else
            FNextTop = frame->y() + frame->height() + 1;
        if (attributes.Splitter) {
            auto* splitter = new TAlignSplitter(FCurrentParent, align);
            // The splitter must stand beyond its frame before it is aligned, or it would be sorted
            // ahead of it and ControlBefore would miss the frame. With the frame at 0 to 149 it is
            // put at 151 and drawn in to 150; a next left control placed at 151 still sorts after
            // it.
            splitter->move(align == alLeft ? FNextLeft : 0, align == alTop ? FNextTop : 0);
            layout->SetAlign(splitter, align);
            splitter->show();
        }
    }
    // The running number keeps object names apart when one kind of frame is used several times.
    frame->setObjectName(frame->objectName() + QString::number(FControlCounter++));
    frame->show();
    // The protocol may be null for a frame without one, so every loop over FFrames tests it, along
    // with the single functions in it.
    FFrames.append({frame, FPageIndex, attributes.ResultName(), protocol});
}

void TFmDefinedForm::AppendQueryRows(TStringItems& items, const QString& sql)
{
    RunQueryWithParam(FFormQuery, sql, false, false, QString(), false);
    // A statement without result set adds nothing.
    if (!FFormQuery->Active() || FFormQuery->FieldCount() == 0)
        return;
    // The rows are read into a list of their own and then appended, so the items gathered earlier
    // do not depend on how DataSetToList treats its target.
    TStringItems rows;
    DataSetToList(FFormQuery, rows);
    items += rows;
}

TStringItems TFmDefinedForm::LoadItems(const TFormElement& element)
{
    // All list statements share FFormQuery; the guard closes it on every way out, including an
    // exception.
    const auto close = qScopeGuard([this] { FFormQuery->Close(); });
    TStringItems items;
    // Fixed entries and query rows end up in the order in which the element names their sources.
    for (const TListItemSource& source : ReadListItemSources(element)) {
        if (source.IsQuery)
            AppendQueryRows(items, source.Text);
        else
            items.append({source.Text, source.Code});
    }
    return items;
}

void TFmDefinedForm::LoadListFromQueries(TStringItems& target, const QStringList& statements)
{
    const auto close = qScopeGuard([this] { FFormQuery->Close(); });
    // Cleared before the statements run: if one of them throws, the target holds just the rows of
    // those before it.
    target.clear();
    for (const QString& sql : statements)
        AppendQueryRows(target, sql);
}

void TFmDefinedForm::AddTreeFrame(const QString& name, TFormTreeSource* tree)
{
    FTreeFrames.append({name, tree});
}

TFormTreeSource* TFmDefinedForm::FindTreeFrame(const QString& name) const
{
    // Ignores case; of two trees with the same name the one added first is found.
    for (const auto& [treeName, tree] : FTreeFrames) {
        if (treeName.compare(name, Qt::CaseInsensitive) == 0)
            return tree;
    }
    return nullptr;
}

bool TFmDefinedForm::CanAccept()
{
    return HandlerEntry([this] {
        // Taking the focus first makes an editor hand in what is typed into it.
        if (ui->Band)
            ui->OkBtn->setFocus();
        if (!ValidateFrames())
            return false;
        // Asked only once every frame has passed its check, so the user never confirms input that
        // is then refused.
        return !FConfirmSubmit || ConfirmAction(QStringLiteral("确认提交吗?"), true, true);
    }, false);
}

// Goes through the frames in build order and stops at the first warning, so the user sees one
// message at a time. An empty string means the input is valid, and a frame without a check counts
// as valid.
bool TFmDefinedForm::ValidateFrames()
{
    for (const TBuiltFrame& f : std::as_const(FFrames)) {
        if (!f.Frame || !f.Protocol || !f.Protocol->GetCheckValidString)
            continue;
        const QString warning = f.Protocol->GetCheckValidString(f.Frame);
        if (warning.isEmpty())
            continue;
        // The page is turned first, since a control on a hidden page cannot show the focus.
        if (FPageControl && f.Page >= 0)
            FPageControl->setCurrentIndex(f.Page);
        QWidget* focus = f.Protocol->GetFocusControl ? f.Protocol->GetFocusControl(f.Frame) : f.Frame.data();
        if (focus)
            focus->setFocus();
        ShowMsgBox(warning, mbWarning);
        return false;
    }
    return true;
}

void TFmDefinedForm::CollectResults(TParamList& results)
{
    // Whatever the caller had in the list is dropped. A frame named A then hands its value in
    // under dialog.A, and a frame without a name adds nothing.
    results.clear();
    for (const TBuiltFrame& f : std::as_const(FFrames)) {
        if (f.Frame && !f.Name.isEmpty() && f.Protocol && f.Protocol->SetResultString)
            f.Protocol->SetResultString(f.Frame, results, QStringLiteral("dialog.") + f.Name);
    }
}

QString TFmDefinedForm::PageStateKey() const
{
    // The key depends on the caption alone, so within one store two forms with the same caption
    // share their page number.
    return FormPageStateKey(FCaption);
}

void TFmDefinedForm::RestoreFormState()
{
    if (!FSaveStateOnClose || !FStateStore)
        return;
    if (FPageControl) {
        bool whole = false;
        // An empty or non-numeric entry leaves whole false, and the range check covers a document
        // that has lost pages since: a stored 3 is ignored when only two pages remain.
        const int page = ReadFormState(*FStateStore, PageStateKey()).toInt(&whole);
        if (whole && page >= 0 && page < FPageControl->count())
            FPageControl->setCurrentIndex(page);
    }
    for (const TBuiltFrame& f : std::as_const(FFrames)) {
        if (!f.Frame || f.Name.isEmpty() || !f.Protocol)
            continue;
        const QString status = ReadFormState(*FStateStore, FrameStateKey(f.Protocol->StateClass, f.Name));
        if (!status.isEmpty()) {
            if (f.Protocol->SetStatus)
                f.Protocol->SetStatus(f.Frame, status);
        } else if (f.Protocol->SelectFirstNode) {
            f.Protocol->SelectFirstNode(f.Frame);
        }
    }
}

void TFmDefinedForm::SaveFormState()
{
    // The same condition as in RestoreFormState: without the attribute or a store, nothing is
    // written.
    if (!FSaveStateOnClose || !FStateStore)
        return;
    if (FPageControl)
        WriteFormState(*FStateStore, PageStateKey(), QString::number(FPageControl->currentIndex()));
    for (const TBuiltFrame& f : std::as_const(FFrames)) {
        if (f.Frame && !f.Name.isEmpty() && f.Protocol && f.Protocol->GetStatus)
            WriteFormState(*FStateStore, FrameStateKey(f.Protocol->StateClass, f.Name), f.Protocol->GetStatus(f.Frame));
    }
}

// Closes the form's datasets and saves its state, once only: the flag is set before the work
// starts, so a second call, even one made during the first, does nothing.
void TFmDefinedForm::FormClose()
{
    if (FClosed)
        return;
    FClosed = true;
    for (TDataSet* dataset : findChildren<TDataSet*>())
        dataset->Close();
    SaveFormState();
}

void TFmDefinedForm::closeEvent(QCloseEvent* event)
{
    // A dialog needs no more here, because RunDocument calls FormClose when ShowModal returns.
    if (!FWindowMode) {
        QDialog::closeEvent(event);
        return;
    }
    TFmMDIChild::closeEvent(event);
    // A refused close leaves the window open, so its datasets must stay open too.
    if (event->isAccepted())
        HandlerEntry([this] { FormClose(); });
}

void TFmDefinedForm::keyPressEvent(QKeyEvent* event)
{
    // A dialog closes on Escape and confirms on Enter; a window leaves the keys to
    // its controls.
    if (FWindowMode)
        TFmMDIChild::keyPressEvent(event);
    else
        QDialog::keyPressEvent(event);
}
