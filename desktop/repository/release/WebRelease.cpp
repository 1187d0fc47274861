/*
 * Collects a database, a login and a publishing folder, has them checked and runs the web release
 * with them, then reports the outcome in a message box. The dialog is never accepted here:
 * releasing and closing are separate buttons, so the entries stay for another run.
 */
#include "desktop/repository/release/WebRelease.h"
#include "core/repository/webrelease/ReleaseWebService.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/Guarded.h"
#include "core/common/db/TaskDatabaseNames.h"
#include "desktop/common/ui/MsgBox.h"
#include "ui_WebRelease.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

TFmWebRelease::TFmWebRelease(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmWebRelease"));
    setWindowTitle(QStringLiteral("Web服务"));
    Ui::TFmWebRelease ui;
    ui.setupUi(ClientArea());
    Label3 = ui.Label3;
    Bevel7 = ui.Bevel7;
    ComboBox1 = ui.ComboBox1;
    Label4 = ui.Label4;
    Bevel2 = ui.Bevel2;
    UserLabel = ui.UserLabel;
    UserEdit = ui.UserEdit;
    PassLabel = ui.PassLabel;
    PassEdit = ui.PassEdit;
    ReleaseLabel = ui.ReleaseLabel;
    Bevel3 = ui.Bevel3;
    PathEdit = ui.PathEdit;
    Button1 = ui.Button1;
    ReleaseBtn = ui.ReleaseBtn;
    // ReleaseBtn does the work and leaves the dialog open, so only the cancel button remains,
    // captioned as the way to close.
    OkBtn->hide();
    CancelBtn->setText(QStringLiteral("关闭(&C)"));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(ReleaseBtn, &QPushButton::clicked, this, Guarded([this] { ReleaseBtnClick(); }));
    resize(420, 330);
    RunCreateHandler();
    ComboBox1->setFocus();
}

void TFmWebRelease::FormCreate()
{
    TFmDialog::FormCreate();
    const QStringList names = TaskDatabaseNames();
    ComboBox1->clear();
    ComboBox1->addItems(names);
    const int current = IndexOfTaskDatabase(names);
    // Without a current database the first entry is taken: three names and an index of -1 select
    // 0, while an empty list stays at -1.
    ComboBox1->setCurrentIndex(current >= 0 ? current : (names.isEmpty() ? -1 : 0));
}

void TFmWebRelease::Button1Click()
{
    const QString folder = DialogSet->ChooseFolder(PathEdit->text(), QStringLiteral("选择发布目录"));
    // An empty result leaves the typed path as it was.
    if (!folder.isEmpty())
        PathEdit->setText(folder);
}

void TFmWebRelease::ReleaseBtnClick()
{
    TWebReleaseRequest request;
    request.Database = ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText();
    request.UserName = UserEdit->text();
    request.Password = PassEdit->text();
    request.PublishFolder = PathEdit->text();
    // CheckWebRelease answers with the reason for a refusal; an empty text lets the release start.
    if (const QString refused = CheckWebRelease(request); !refused.isEmpty()) {
        ShowMsgBox(refused, mbWarning);
        return;
    }
    QStringList failures;
    {
        // The block ends before the result is shown, so the message box has the normal cursor; the
        // guard also restores it when ReleaseWeb throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        failures = ReleaseWeb(request);
    }
    if (failures.isEmpty())
        ShowMsgBox(WebReleaseSuccessText(request.PublishFolder), mbInformation);
    else
        ShowMsgBox(WebReleaseFailureText(request.PublishFolder, failures), mbError);
}
