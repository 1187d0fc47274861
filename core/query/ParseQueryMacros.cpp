/*
 * Turns the macro items of a document into entries of FParams. Items are handled in document
 * order, and each one's texts are expanded with the entries stored so far, so a later item can
 * build on an earlier one. The item's 类型 then decides whether its value is stored as it is, run as
 * a statement, read from a cell, made into a date, passed to a library or tested as a condition
 * that stops the run. Conditions and immediate statements share FMainQuery, so each replaces the
 * rows of the one before.
 */
#include "core/query/ParseQuery.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "core/query/DateMacro.h"
#include "core/query/MacroSplicing.h"
#include "core/query/QueryClock.h"
#include "core/query/QueryStatement.h"
#include "core/query/TypedValueText.h"
#include "core/query/services/LibraryCalls.h"
#include "core/query/services/SpreadsheetBridge.h"
#include <QScopeGuard>

using namespace QueryXml;

namespace {
const QString MacroPrefix = QStringLiteral("macro.");
}

void TParseQuery::StoreMacro(const QString& name, const QString& value, int type, TMacroOrigin origin, bool null)
{
    FParams.Store(MacroPrefix + name, value, type, origin, null);
}

bool TParseQuery::ConditionHolds(const QString& condition)
{
    try {
        // The database judges the condition: it becomes the where clause of a select of the
        // constant 1, and holds when a row comes back. "3 > 2" gives a row; "3 < 2", or a
        // comparison with NULL, gives none.
        RunQueryStatement(FMainQuery.get(), Format(SSelectFromDual, QStringLiteral("1")) + QStringLiteral(" where ") + condition,
                          &FParams, false, false, FDatabaseName);
    } catch (const Exception&) {
        throw Exception(Format(SInvalidLogicalExpr, condition));
    }
    return FMainQuery->Active() && !FMainQuery->IsEmpty();
}

void TParseQuery::ReadCellMacro(const QString& name, const QString& reference, int type, bool forcedFloat)
{
    // "Sheet1.B2" splits at the first dot into sheet "Sheet1" and address "B2"; without a dot the
    // sheet name stays empty.
    const qsizetype dot = reference.indexOf(QLatin1Char('.'));
    const QString sheet = dot < 0 ? QString() : reference.left(dot);
    const QString address = dot < 0 ? reference : reference.mid(dot + 1);
    const QString value = FParamSheet->ReadCell(sheet, address);
    // Text and date types stay as given; otherwise the cell's content decides: "12.5" is a float,
    // "12" an integer unless a float was forced.
    if (type != ParamType::String && type != ParamType::DateTime)
        type = forcedFloat || value.contains(QLatin1Char('.')) ? ParamType::Float : ParamType::Integer;
    StoreMacro(name, value, type, TMacroOrigin::Value);
}

void TParseQuery::ReadMacros(const pugi::xml_node& macros)
{
    // ReadMacros runs in every pass; without this, the deferred statements of the previous pass
    // would run again.
    FDeferredSqls.clear();
    // The parameter sheet serves the first reading of the macros only.
    const auto closeSheet = qScopeGuard([this] { FParamSheet.reset(); });
    for (const pugi::xml_node& item : Items(macros)) {
        const QString type = Text(item, "类型");
        bool valueUsed = false;
        QString value = ExpandQueryMacros(Text(item, "值"), FParams, TSpliceMode::Sql, &valueUsed);
        // The auxiliary value of type 0 is a condition run as SQL; for the other types it is plain
        // text, such as a message, a flag or a date offset.
        const TSpliceMode auxMode = type == QLatin1String("0") ? TSpliceMode::Sql : TSpliceMode::Text;
        const QString aux = ExpandQueryMacros(Text(item, "辅助值"), FParams, auxMode);
        const TMacroOrigin origin = valueUsed ? TMacroOrigin::Value : TMacroOrigin::Author;

        if (type == QLatin1String("4")) {
            // Type 4 stores nothing: if its condition holds, the run ends with the auxiliary text
            // as the error message.
            if (ConditionHolds(value))
                throw Exception(aux);
            continue;
        }
        // A cell reference ending in "." reads as a floating-point number.
        const bool forcedFloat = type == QLatin1String("3") && value.endsWith(QLatin1Char('.'));
        // The marker must go before ReadCellMacro splits at the first dot: "B2." would otherwise
        // read as sheet "B2" with an empty address.
        if (forcedFloat)
            value.chop(1);
        const TTypedValue typed = TypedValueText(value);

        if (type == QLatin1String("0")) {
            // When the condition fails nothing is stored, so an entry of the same name from an
            // earlier item stays as it was.
            if (!aux.isEmpty() && !ConditionHolds(aux))
                continue;
            StoreMacro(Text(item, "名称"), typed.Value, typed.Type, origin);
        } else if (type == QLatin1String("1")) {
            // The statement is kept with its macros already expanded, so it does not see what
            // later items store under those names.
            if (aux.trimmed() == QLatin1String("1")) {
                FDeferredSqls << Text(item, "名称") + QLatin1Char('|') + typed.Value;
                continue;
            }
            const int affected = RunQueryStatement(FMainQuery.get(), typed.Value, &FParams, false, false, FDatabaseName);
            const QString name = Text(item, "名称");
            if (!FMainQuery->Active()) {
                StoreMacro(name, QString::number(affected), ParamType::Integer, TMacroOrigin::Value);
                continue;
            }
            FMainQuery->First();
            TField* field = FMainQuery->Fields(0);
            // No row (or a NULL) stands for NULL, never for an empty text of a number type.
            const bool none = FMainQuery->Eof() || field->IsNull();
            StoreMacro(name, none ? QString() : field->AsString(), int(field->DataType()), TMacroOrigin::Value, none);
        } else if (type == QLatin1String("3") && FParamSheet) {
            ReadCellMacro(Text(item, "名称"), typed.Value, typed.Type, forcedFloat);
        } else if (type == QLatin1String("2")) {
            const QDateTime moved = MoveByDateOffset(QueryNow(), aux);
            if (typed.Value.isEmpty())
                StoreMacro(Text(item, "名称"), DateMacroText(QString(), moved), ParamType::DateTime, origin);
            else
                StoreMacro(Text(item, "名称"), DateMacroText(typed.Value, moved), typed.Type, origin);
        } else if (type == QLatin1String("5")) {
            // Without a bar the whole value serves as both the library and the function name.
            const qsizetype bar = value.indexOf(QLatin1Char('|'));
            const QString library = bar < 0 ? value : value.left(bar);
            const QString function = bar < 0 ? value : value.mid(bar + 1);
            CallLibraryStep(*this, Text(item, "名称"), library, function, aux);
        } else {
            StoreMacro(Text(item, "名称"), typed.Value, typed.Type, origin);
        }
    }
}
