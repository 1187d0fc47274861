/*
 * Runs stored form documents as forms and hands other openings to the XML designer.
 * OpenFormDocument goes through the dialog service, which reaches TRunner once
 * InstallDefinedFormRunner has registered it.
 */
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "core/forms/document/FormDocument.h"
#include "desktop/shell/dialogset/DialogSet.h"

#include <QScopeGuard>

namespace {

class TRunner : public TDefinedFormRunner {
public:
    bool RunDocument(const QString& databaseName, const QStringList& form, TParamList* results,
                     std::shared_ptr<QStringList> stateStore) override
    {
        auto owned = std::make_unique<TFmDefinedForm>();
        // A form that became a window belongs to the MDI area from then on, also
        // when its building failed half-way.
        const auto keepWindow = qScopeGuard([&owned] {
            // Declared after owned, the guard runs before owned is destroyed, on a normal return
            // and on an exception alike; release() then keeps the window from being deleted.
            if (owned->IsWindowMode())
                owned.release();
        });
        return owned->RunDocument(databaseName, form, results, std::move(stateStore));
    }
};

} // namespace

void InstallDefinedFormRunner()
{
    // Static, because the service is given its address and uses it after this function returns.
    static TRunner runner;
    SetDefinedFormRunner(&runner);
}

bool OpenFormDocument(const QByteArray& content, const QString& databaseName, const QString& path, bool editMode,
                      TParamList* results)
{
    const QStringList lines = FormDocumentLines(content);
    if (!editMode && !lines.isEmpty())
        return DialogSet->RunDefinedForm(databaseName, lines, results);
    XmlDocumentEditor().EditXmlDocument(databaseName, lines, path);
    return true;
}
