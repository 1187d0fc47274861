#include "core/query/librarycalls/QueryLibraryCalls.h"
#include "core/query/librarycalls/LibraryCall.h"
#include "core/query/librarycalls/LibraryCallPolicy.h"
#include "core/query/MacroSplicing.h"
#include "core/query/ParseQuery.h"
#include "core/query/services/LibraryCalls.h"

namespace {

class TQueryLibraryCalls : public TLibraryCalls {
public:
    void CallLibraryStep(TParseQuery& query, const QString& name, const QString& library, const QString& function,
                         const QString& prototype) override
    {
        // The values read the list with the run's macros expanded once more; the
        // buffer names read it as the document's item gave it.
        const QString values = ExpandQueryMacros(prototype, query.Params(), TSpliceMode::Text);
        // A run that stores its result into a folder is a scheduled one: nobody watches.
        const bool unattended = !query.OutputFolder.isEmpty();
        const QList<TLibraryCallEntry> entries = RunLibraryCall(TLibraryCallPolicy::FromSettings(), name, library,
                                                                function, prototype, values, unattended);
        for (const TLibraryCallEntry& entry : entries)
            query.Params().Store(QStringLiteral("macro.") + entry.Name, entry.Value, entry.Type, TMacroOrigin::Value);
    }
};

} // namespace

void InstallLibraryCalls()
{
    static TQueryLibraryCalls calls;
    SetLibraryCalls(&calls);
}
