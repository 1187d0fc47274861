/*
 * Turns the records of a system table into list rows and editing rules, and keeps stored passwords
 * away from editors. The field index ties the parts together: one number addresses the dataset's
 * field, its settings in TSystemData and its entry in the list of stored values. An edit is
 * bracketed by two calls: TakePasswords empties the password fields and hands back the old values,
 * and StoreTypedPasswords needs that same list before the record is written.
 */
#include "core/schema/systables/SystemRows.h"
#include "core/common/SqlText.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "core/schema/systables/PasswordHash.h"
#include "core/schema/systables/SystemData.h"

namespace {

QString ListText(TDataSet* dataset, const TSystemData& data, int i)
{
    TField* field = dataset->Fields(i);
    return data.IsPassword(i) ? PasswordMask(field->AsString()) : field->DisplayText();
}

// The rows of a choice statement: first column as text, second as code.
bool RunChoices(TQuery* query, const QString& sql, TColumnEditRule& rule)
{
    // The rule is filled only after the whole result has been read, and a failure clears both
    // lists, so no half-read list survives.
    try {
        RunQueryWithParam(query, sql, false, false, QString(), false);
        QStringList choices;
        QList<int> codes;
        for (query->First(); !query->Eof(); query->Next()) {
            choices << query->Fields(0)->AsString();
            // A statement with a single column leaves Codes empty; otherwise each choice has its
            // code at the same position.
            if (query->FieldCount() > 1)
                codes << int(query->Fields(1)->AsInteger());
        }
        query->Close();
        rule.Choices = choices;
        rule.Codes = codes;
        return true;
    } catch (const std::exception&) {
        // A failing choice statement only means the input offers no choices.
        rule.Choices.clear();
        rule.Codes.clear();
        return false;
    }
}

}  // namespace

TSystemRow SystemRowOfRecord(TDataSet* dataset, const TSystemData& data)
{
    TSystemRow row;
    row.Caption = ListText(dataset, data, 0);
    // Field 0 is already the caption, so field i lands in Columns at i - 1.
    for (int i = 1; i < dataset->FieldCount(); ++i)
        row.Columns << ListText(dataset, data, i);
    row.Key = dataset->GetBookmark();
    return row;
}

bool LocateSystemRow(TDataSet* dataset, const TBookmark& key)
{
    if (!key.IsValid())
        return false;
    try {
        dataset->GotoBookmark(key);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

QList<TColumnEditRule> SystemColumnRules(TDataSet* dataset, const TSystemData& data, TQuery* query)
{
    QList<TColumnEditRule> rules;
    for (int i = 0; i < dataset->FieldCount(); ++i) {
        TColumnEditRule rule;
        if (data.IsPassword(i))
            rule.Flags |= cefPassword;
        if (data.IsRequired(i))
            rule.Flags |= cefRequired;
        // The sources are tried in a fixed order, and each one present replaces the Choices and
        // Codes of those before it, while the flags add up. A statement that fails therefore also
        // drops a fixed list set here, and its flag is still set.
        if (const QString list = data.GetPickList(i); !list.isEmpty()) {
            rule.Choices = SplitText(list, QStringLiteral(","), false);
            rule.Codes.clear();
            rule.Flags |= cefChoice;
        }
        if (const QString list = data.GetCombineList(i); !list.isEmpty()) {
            rule.Choices = SplitText(list, QStringLiteral(","), false);
            rule.Codes.clear();
            rule.Flags |= cefCombine;
        }
        if (const QString sql = data.GetListSQL(i); !sql.isEmpty()) {
            RunChoices(query, sql, rule);
            rule.Flags |= cefChoice;
        }
        if (const QString sql = data.GetListSwapSQL(i); !sql.isEmpty()) {
            RunChoices(query, sql, rule);
            rule.Flags |= cefChoice | cefCoded;
        }
        if (const QString sql = data.GetListCombineSQL(i); !sql.isEmpty()) {
            RunChoices(query, sql, rule);
            rule.Flags |= cefCombine;
        }
        rules << rule;
    }
    return rules;
}

QVariantList TakePasswords(TDataSet* dataset, const TSystemData& data)
{
    // A new record is already in dsInsert and stays an insert; calling Edit is for a record that
    // is only being browsed.
    if (dataset->State() != dsEdit && dataset->State() != dsInsert)
        dataset->Edit();
    QVariantList stored;
    for (int i = 0; i < dataset->FieldCount(); ++i) {
        TField* field = dataset->Fields(i);
        // Every field's value is kept, not just the passwords', so that a position in the list
        // equals the field index. It has to be read before Clear.
        stored << field->Value();
        if (data.IsPassword(i))
            field->Clear();
    }
    return stored;
}

void StoreTypedPasswords(TDataSet* dataset, const TSystemData& data, const QVariantList& stored)
{
    for (int i = 0; i < dataset->FieldCount(); ++i) {
        if (!data.IsPassword(i))
            continue;
        TField* field = dataset->Fields(i);
        const QString typed = field->AsString();
        // The stored value goes back as it was; sending it through HashPassword would hash a hash
        // and lock the user out.
        if (typed.isEmpty())
            field->SetValue(stored.value(i));
        else
            field->SetAsString(HashPassword(typed));
    }
}
