/*
 * Installs the web's message handler and library calls; the handler is a function-level static, so
 * the pointer given to SetQueryMessages stays valid until the process exits.
 */
#include "web/query/WebQueryServices.h"
#include "core/query/librarycalls/QueryLibraryCalls.h"
#include "core/query/services/QueryMessages.h"

#include <QDebug>

namespace {

class TWebQueryMessages final : public TQueryMessages {
public:
    void ShowMsgBox(const QString& text, int) override { qInfo().noquote() << text; }
    bool ConfirmAction(const QString&) override { return false; }
};

} // namespace

void InstallWebQueryServices()
{
    static TWebQueryMessages messages;
    SetQueryMessages(&messages);
    InstallWebLibraryCalls();
}
