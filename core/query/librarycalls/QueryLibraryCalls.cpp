#include "core/query/librarycalls/QueryLibraryCalls.h"
#include "core/query/librarycalls/LibraryCall.h"
#include "core/query/librarycalls/LibraryCallPolicy.h"
#include "core/query/MacroSplicing.h"
#include "core/query/ParseQuery.h"
#include "core/query/services/LibraryCalls.h"

namespace {

class TQueryLibraryCalls : public TLibraryCalls {
public:
    explicit TQueryLibraryCalls(bool web) : FWeb(web) {}

    void CallLibraryStep(TParseQuery& query, const QString& name, const QString& library, const QString& function,
                         const QString& prototype) override
    {
        // The values read the list with the run's macros expanded once more; the
        // buffer names read it as the document's item gave it.
        const QString values = ExpandQueryMacros(prototype, query.Params(), TSpliceMode::Text);
        // A run that stores its result into a folder is a scheduled one: nobody watches.
        const TLibraryCallRun run = FWeb                            ? TLibraryCallRun::Web
                                    : !query.OutputFolder.isEmpty() ? TLibraryCallRun::Scheduled
                                                                    : TLibraryCallRun::Watched;
        const QList<TLibraryCallEntry> entries = RunLibraryCall(TLibraryCallPolicy::FromSettings(), name, library,
                                                                function, prototype, values, run);
        for (const TLibraryCallEntry& entry : entries)
            query.Params().Store(QStringLiteral("macro.") + entry.Name, entry.Value, entry.Type, TMacroOrigin::Value);
    }

private:
    const bool FWeb;
};

} // namespace

void InstallLibraryCalls()
{
    static TQueryLibraryCalls calls(false);
    SetLibraryCalls(&calls);
}

void InstallWebLibraryCalls()
{
    static TQueryLibraryCalls calls(true);
    SetLibraryCalls(&calls);
}
