#include "web/mappings/WebFieldMappings.h"
#include "core/common/db/CodedFieldText.h"
#include "core/common/db/FieldMappings.h"
#include "platform/data/Field.h"
#include "web/application/WebSettings.h"
#include "web/framework/WorkerQuery.h"

void ApplyWebFieldMappings(const QString& databaseName, TDataSet* dataset, const QStringList* tableNames)
{
    const TWebSettings settings = WebSettings();
    TFieldMappingRules rules;
    rules.Apply = settings.ApplyMappings();
    rules.ApplyIndex = settings.ApplyIndex;
    rules.KeepUnknownText = true;
    // Every page that shows a table reads its mapping rows: the statement stays
    // prepared on the worker's connection. The rows themselves are read each time,
    // so a mapping changed by another program shows at once.
    const TWorkerQuery fieldQuery(QStringLiteral("field mappings"));
    rules.FieldQuery = &*fieldQuery;
    ApplyFieldMappings(databaseName, dataset, tableNames, rules);
}

void MappedFieldGetText(TField* field, QString& text, bool)
{
    text = CodedFieldDisplayText(field->Origin, field->AsString());
}

void MappedFieldSetText(TField* field, const QString& text)
{
    field->SetAsString(CodedFieldStoredText(field->Origin, field->DisplayLabel(), text, true));
}
