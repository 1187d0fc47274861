/*
 * Answers the property command by raising the not-available message for 属性.
 */
#include "repository/explorer/OrganEditor.h"
#include "common/ui/NotAvailable.h"

void TFmOrganEditor::PropertyMethod()
{
    RaiseNotAvailable(QStringLiteral("属性"));
}
