/*
 * Puts one database table in a grid inside an MDI window. The constructor only prepares the grid
 * and the caption; OpenTable does the opening, so a caller can discard the window if that throws.
 * InstallTableWindow registers the function that joins these steps.
 */
#include "dataviews/tablewindow/TableWindow.h"
#include "dataviews/gridframe/GridEditor.h"
#include "common/ui/ListHelpers.h"
#include "shell/MdiCascade.h"
#include "shell/TableOpener.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

TFmTableWindow::TFmTableWindow(const QString& databaseName, const QString& tableName, QWidget* parent)
    : TFmMDIChild(parent), FGrid(new TFmGridEditor(this))
{
    setObjectName(QStringLiteral("FmTableWindow"));
    setWindowTitle(QStringLiteral("数据表"));
    SetCaptionSuffix(this, databaseName + QLatin1Char('\\') + tableName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FGrid);
    FGrid->DatabaseName = databaseName;
    FGrid->Editable = true;
    FGrid->SetCaptionMethod(QStringLiteral("%1 (%2)").arg(tableName, databaseName));
    FTableName = tableName;
    if (QMdiSubWindow* sub = SubWindow()) {
        // Room for a few columns and rows, the cascade kept inside the area.
        sub->resize(640, 420);
        CascadeInto(sub->mdiArea(), sub);
    }
    RunCreateHandler();
}

void TFmTableWindow::OpenTable()
{
    FGrid->OpenDataSet(FTableName, false, nullptr, true);
}

void InstallTableWindow()
{
    SetTableOpener([](const QString& databaseName, const QString& tableName) {
        auto* window = new TFmTableWindow(databaseName, tableName);
        // A table that cannot be opened leaves no empty window behind.
        auto discard = qScopeGuard([window] {
            // The subwindow has the window as its child, so deleting it frees both; without a
            // subwindow the window itself is deleted.
            if (QMdiSubWindow* sub = window->SubWindow())
                delete sub;
            else
                delete window;
        });
        window->OpenTable();
        // From here on the window is kept, and it is shown only now that the table is open.
        discard.dismiss();
        window->show();
        window->Grid()->DBGrid2()->setFocus();
    });
}
