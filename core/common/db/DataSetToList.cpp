/*
 * Copies a dataset's rows into a list with the controls disabled, and a scope guard returns to the
 * bookmarked row before enabling them, so that the way back is not shown row by row.
 */
#include "core/common/db/DataSetToList.h"
#include "platform/data/DataSet.h"
#include "core/common/db/TaskService.h"
#include "platform/data/Field.h"

#include <QScopeGuard>

void DataSetToList(TDataSet* dataset, TStringItems& list)
{
    list.clear();
    dataset->DisableControls();
    const TBookmark place = dataset->GetBookmark();
    const auto restore = qScopeGuard([&] {
        // Going back must not raise while a failure of the walk is on its way out.
        try {
            if (place.IsValid())
                dataset->GotoBookmark(place);
        } catch (...) {
        }
        dataset->EnableControls();
    });
    TField* text = dataset->Fields(0);
    TField* code = dataset->FieldCount() >= 2 ? dataset->Fields(1) : nullptr;
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        list.append({text->AsString(), code ? int(code->AsInteger()) : 0});
        // Reports at 1000, 2000 and so on; a cancel raised here leaves through the guard above.
        if (list.size() % 1000 == 0)
            StepTask(-1, QStringLiteral("已处理记录 %1 千条...").arg(list.size() / 1000));
    }
}
