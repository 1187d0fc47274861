/*
 * Offers the task database names in a combo box and hands the chosen one back to the caller,
 * storing nothing itself. The constructor builds the controls and then runs the create handler,
 * which fills the list and preselects the current database. UpdateOk and CanAccept make the same
 * index test, one for the button and one for acceptance.
 */
#include "desktop/repository/release/RefreshTask.h"
#include "core/common/db/TaskDatabaseNames.h"
#include "ui_RefreshTask.h"

#include <QComboBox>
#include <QPushButton>

TFmRefreshTask::TFmRefreshTask(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmRefreshTask"));
    setWindowTitle(QStringLiteral("刷新计划任务"));
    Ui::TFmRefreshTask ui;
    ui.setupUi(ClientArea());
    Label3 = ui.Label3;
    Label4 = ui.Label4;
    ComboBox1 = ui.ComboBox1;
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    resize(440, 180);
    // FormCreate works on ComboBox1, so the pointers above must be set first.
    RunCreateHandler();
    ComboBox1->setFocus();
}

void TFmRefreshTask::FormCreate()
{
    TFmDialog::FormCreate();
    const QStringList names = TaskDatabaseNames();
    ComboBox1->clear();
    ComboBox1->addItems(names);
    ComboBox1->setCurrentIndex(IndexOfTaskDatabase(names));
    // An empty list leaves the index at -1 and emits no signal, so the button is set directly.
    UpdateOk();
}

QString TFmRefreshTask::SelectedDatabase() const
{
    return ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText();
}

void TFmRefreshTask::UpdateOk()
{
    // The command takes the chosen name as it stands: without one OK has nothing to give.
    OkBtn->setEnabled(ComboBox1->currentIndex() >= 0);
}

bool TFmRefreshTask::CanAccept()
{
    return ComboBox1->currentIndex() >= 0;
}

QVariantMap TFmRefreshTask::ModalValues() const
{
    QStringList items;
    for (int i = 0; i < ComboBox1->count(); ++i)
        items << ComboBox1->itemText(i);
    return {{QStringLiteral("Items"), items}, {QStringLiteral("Database"), SelectedDatabase()}};
}

void TFmRefreshTask::TakeModalValues(const QVariantMap& values)
{
    // An unknown name gives -1 from findText, which clears the choice and disables OK.
    if (values.contains(QStringLiteral("Database")))
        ComboBox1->setCurrentIndex(ComboBox1->findText(values.value(QStringLiteral("Database")).toString()));
}
