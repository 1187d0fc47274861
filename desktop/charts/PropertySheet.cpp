/*
 * Builds the empty sheet that derived constructors fill: AddPage puts its pages into PageControl1,
 * so the tab widget is made here, before a derived constructor's body runs.
 */
#include "desktop/charts/PropertySheet.h"

#include <QPushButton>
#include <QVBoxLayout>

TFmPropertySheet::TFmPropertySheet(const QString& name, const QString& caption, QWidget* parent) : TFmDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    OkBtn->hide();
    CancelBtn->setText(QStringLiteral("关闭(&C)"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(8, 8, 8, 4);
    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
}
