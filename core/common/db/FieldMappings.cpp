/*
 * Turns mapping rows stored in the database into settings on a dataset's fields, and offers
 * helpers that read source tables out of SQL and translate between field names and labels.
 * ApplyFieldMappings finds the source tables, matches them with the listed table names, and
 * queries the mapping rows. Each row that fits a field is read into a TFieldMapping, code list
 * included. Only after the last row is read are the settings applied and, where the statement
 * allows it, the fields reordered.
 */
#include "core/common/db/FieldMappings.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/SqlText.h"
#include "core/common/WildcardMatch.h"
#include "core/common/db/CodedFieldHandlers.h"
#include "core/common/db/FieldOriginCodeList.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/db/StatementRunner.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "core/common/settings/OptionSet.h"
#include <QHash>
#include <QSet>
#include <cmath>

namespace {

// One QM__FIELD row as the mapping applies it, with its code list already read.
struct TFieldMapping {
    // Points into the dataset, which owns the field.
    TField* Field = nullptr;
    QString Label;
    int Width = 0;
    QString EditMask;
    bool Visible = false;
    QString Condition;
    // Set once the code query has run, even when it gave no usable columns; an empty Codes alone
    // does not mean there was no query.
    bool HasCodeQuery = false;
    TCodeList Codes;
    bool CodeColumnKnown = false;
    TAlignment CodeAlignment = taLeftJustify;
    QString CodeValidChars;
    int Order = 0;
    int Tag = 0;
    QString DisplayFormat;
    QString EditFormat;
    double MaxValue = 0;
    double MinValue = 0;
    bool Currency = false;
    int Precision = 0;
};

QString text(TDataSet* row, const char* column)
{
    return row->FieldByName(QLatin1String(column))->AsString();
}

// A null column counts as 0, so flags read through this are off and sizes are 0.
double number(TDataSet* row, const char* column)
{
    TField* f = row->FieldByName(QLatin1String(column));
    return f->IsNull() ? 0 : f->AsFloat();
}

// The keys under which QM__TABLE names the source tables: a bare name becomes the
// listed name whose bare part it is (EMP.DB on a local folder, DBO.EMP on a server).
QStringList tableKeys(const QStringList& sources, const QStringList& listed, bool sqlBased)
{
    // The result has one key per source, in the same order. A source that already has a dot, or
    // that matches nothing, stays as it is.
    QStringList keys;
    for (const QString& s : sources) {
        QString key = s;
        if (!s.contains(QLatin1Char('.'))) {
            for (const QString& t : listed) {
                if (t == s)
                    break;
                const qsizetype dot = t.indexOf(QLatin1Char('.'));
                // The part compared depends on the database: on a server "DBO.EMP" gives "EMP", on
                // a local folder "EMP.DB" gives "EMP". A listed local name without a dot gives an
                // empty string, so it cannot match a named source.
                const QString bare = sqlBased ? (dot >= 0 ? t.mid(dot + 1) : t) : (dot >= 0 ? t.left(dot) : QString());
                if (bare.compare(s, Qt::CaseInsensitive) == 0)
                    key = t;
            }
        }
        keys << key;
    }
    return keys;
}

void readCodeList(TQuery* codeQuery, const QString& sql, TFieldMapping& m)
{
    try {
        RunQueryWithParam(codeQuery, sql, false, false, QString(), false);
    } catch (const Exception& e) {
        // Raised again with the field name, since the database's message alone would not tell
        // which mapping row holds the failing statement.
        throw Exception(Format(QStringLiteral("字段 [%s] 的转义表达式执行出错: %s"), m.Field->FieldName(), e.Message()));
    }
    m.HasCodeQuery = true;
    // With fewer than two columns there is no code and text pair to read. HasCodeQuery is already
    // set, so applyRow still hooks the text handlers, with an empty list.
    if (!codeQuery->Active() || codeQuery->FieldCount() < 2)
        return;
    m.CodeColumnKnown = true;
    // The second column holds the shown text, so its alignment and valid characters are the ones
    // the coded field takes over.
    m.CodeAlignment = codeQuery->Fields(1)->Alignment;
    m.CodeValidChars = codeQuery->Fields(1)->ValidChars;
    codeQuery->DisableControls();
    for (codeQuery->First(); !codeQuery->Eof(); codeQuery->Next())
        m.Codes.append({codeQuery->Fields(0)->AsString(), codeQuery->Fields(1)->AsString()});
    codeQuery->EnableControls();
}

// Reads the row the query stands on without moving it, and leaves `field` untouched; applyRow
// makes the changes later.
TFieldMapping readRow(TDataSet* row, TField* field, TQuery* codeQuery)
{
    TFieldMapping m;
    m.Field = field;
    m.Label = text(row, "A3");
    m.DisplayFormat = text(row, "A4");
    m.Width = int(number(row, "A5"));
    m.EditMask = text(row, "A6");
    m.EditFormat = text(row, "A7");
    m.MaxValue = number(row, "A8");
    m.MinValue = number(row, "A9");
    m.Currency = number(row, "A10") != 0;
    m.Precision = int(number(row, "A11"));
    m.Condition = text(row, "A12");
    m.Tag = int(number(row, "A13"));
    m.Visible = number(row, "A15") != 0;
    m.Order = int(number(row, "A16"));
    const QString codeSql = text(row, "A14");
    if (!codeSql.isEmpty())
        readCodeList(codeQuery, codeSql, m);
    return m;
}

void applyRow(const TFieldMapping& m, bool keepUnknownText)
{
    TField* f = m.Field;
    f->SetDisplayLabel(m.Label);
    f->SetDisplayWidth(m.Width);
    f->EditMask = m.EditMask;
    f->Visible = m.Visible;
    if (m.HasCodeQuery) {
        // Origin carries the condition and the code list packed into one string, so it is set
        // before the text handlers are hooked.
        f->Origin = FieldOriginCodeList(m.Condition, m.Codes);
        HookCodedFieldText(f, keepUnknownText);
        if (m.CodeColumnKnown) {
            f->Alignment = m.CodeAlignment;
            f->ValidChars = m.CodeValidChars;
        }
    } else if (!m.Condition.isEmpty()) {
        // A condition without a code query is packed with an empty list, and the field keeps its
        // normal text handling.
        f->Origin = FieldOriginCodeList(m.Condition, {});
    }
    f->Tag = m.Tag;
    const TFieldType type = f->DataType();
    if (f->IsNumeric()) {
        f->DisplayFormat = m.DisplayFormat;
        f->EditFormat = m.EditFormat;
    }
    if (IsIntegerType(type)) {
        // The limits are read as floating point, so they are rounded to whole numbers for integer
        // fields: 99.6 becomes 100.
        f->MaxValue = std::round(m.MaxValue);
        f->MinValue = std::round(m.MinValue);
    } else if (type == ftFloat || type == ftCurrency) {
        f->MaxValue = m.MaxValue;
        f->MinValue = m.MinValue;
        f->Currency = m.Currency;
        // A precision of 0, which is also what a null column gives, leaves the field's own
        // precision in place.
        if (m.Precision != 0)
            f->Precision = m.Precision;
    } else if (IsDateTimeType(type)) {
        f->DisplayFormat = m.DisplayFormat;
    }
}

}

bool IsSelectStar(const QString& sql)
{
    const qsizetype select = sql.toUpper().indexOf(QLatin1String("SELECT"));
    if (select < 0)
        return false;
    QString rest = sql.mid(select + 6);
    const qsizetype from = rest.toUpper().indexOf(QLatin1String("FROM"));
    if (from >= 0)
        rest = rest.left(from);
    // "select * from EMP" leaves "*" and passes; "select E.* from EMP E" leaves "E.*" and does
    // not.
    return TrimControl(rest) == QLatin1String("*");
}

void GetFromTables(const QString& sql, QStringList& list)
{
    list.clear();
    // A statement without from (select 1, an update) names no source table.
    const int from = FindToken(sql, u"from", true);
    if (from <= 0)
        return;
    // FindToken counts from 1, hence the -1, and 4 is the length of "from". In "select * from EMP
    // where A=1" the word is at 10, so mid(13) gives " EMP where A=1".
    QString rest = sql.mid(from - 1 + 4);
    // Each search runs on the text already cut, so the earliest of these words ends the table list
    // whatever order they are tried in. With " EMP where A=1", "where" is at 6 and left(5) keeps "
    // EMP ".
    for (const char16_t* word : {u"where", u"group", u"order", u"having"}) {
        if (const int at = FindToken(rest, word, true); at > 0)
            rest = rest.left(at - 1);
    }
    for (const QString& piece : SplitText(rest, QStringLiteral(","), false)) {
        QString name = TrimControl(piece);
        // "EMP E" is cut to "EMP". A TAB is looked for only when the piece has no blank.
        qsizetype cut = name.indexOf(QLatin1Char(' '));
        if (cut < 0)
            cut = name.indexOf(QLatin1Char('\t'));
        list << (cut >= 0 ? name.left(cut) : name);
    }
}

QString DataSetSourceName(TDataSet* dataset)
{
    // The command text is returned as it stands, whether it is a table name or a whole statement.
    if (auto* client = qobject_cast<TSQLClientDataSet*>(dataset))
        return client->CommandText();
    if (auto* query = qobject_cast<TQuery*>(dataset)) {
        QStringList tables;
        GetFromTables(query->SQL(), tables);
        return tables.join(QLatin1Char(','));
    }
    if (auto* table = qobject_cast<TTable*>(dataset))
        return table->TableName();
    return dataset->objectName();
}

QString TableNamePart(const QString& name, bool afterDot)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return name;
    // The first dot decides: "A.B.C" gives "B.C" after it and "A" before it.
    return afterDot ? name.mid(dot + 1) : name.left(dot);
}

TField* FieldByLabelOrName(TDataSet* dataset, const QString& text)
{
    for (TField* f : dataset->FieldList()) {
        // Both texts are compared field by field, so an earlier field's label wins over a later
        // field's name.
        if (f->DisplayLabel() == text || f->FieldName() == text)
            return f;
    }
    return nullptr;
}

QStringList ListFieldNames(TDataSet* dataset, bool allTypes, bool byLabel, QList<int>* indexes)
{
    QStringList names;
    if (indexes)
        indexes->clear();
    for (int i = 0; i < dataset->FieldCount(); ++i) {
        const TField* f = dataset->Fields(i);
        if (!f->Visible || (!allTypes && !f->IsNumeric()))
            continue;
        names << (byLabel ? f->DisplayLabel() : f->FieldName());
        // The position counts hidden and skipped fields too: with field 1 of three hidden, the
        // list receives 0 and 2. Entry k belongs to entry k of the names.
        if (indexes)
            *indexes << i;
    }
    return names;
}

QString LabelsToFieldNames(TDataSet* dataset, const QString& text)
{
    QString result = text;
    // Each replacement works on the result of the one before, so the field order can matter when
    // one field's name equals another's label.
    for (TField* f : dataset->FieldList())
        result = ReplaceToken(result, f->DisplayLabel(), f->FieldName(), false);
    return result;
}

QString FieldNamesToLabels(TDataSet* dataset, const QString& text)
{
    QString result = text;
    for (TField* f : dataset->FieldList())
        result = ReplaceToken(result, f->FieldName(), f->DisplayLabel(), false);
    return result;
}

void ApplyFieldMappings(const QString& databaseName, TDataSet* dataset, const QStringList* tableNames)
{
    // KeepUnknownText and FieldQuery keep their defaults here: unknown typed text is not kept, and
    // the rows are read on a query local to the call.
    TFieldMappingRules rules;
    rules.Apply = ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("Style"), 2) != 0;
    rules.ApplyIndex = ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("ApplyIndex"), 0) != 0;
    ApplyFieldMappings(databaseName, dataset, tableNames, rules);
}

void ApplyFieldMappings(const QString& databaseName, TDataSet* dataset, const QStringList* tableNames,
                        const TFieldMappingRules& rules)
{
    if (!rules.Apply)
        return;
    // Starts from the option and is only ever switched off below: the mapped order is used for
    // "select *" or a plain table, and for no more than one source table. A statement that lists
    // its columns keeps the order it wrote.
    bool reorder = rules.ApplyIndex;

    QStringList sources;
    if (auto* client = qobject_cast<TSQLClientDataSet*>(dataset)) {
        if (client->CommandType() == ctTable) {
            sources << client->CommandText();
        } else {
            GetFromTables(client->CommandText(), sources);
            if (!IsSelectStar(client->CommandText()))
                reorder = false;
        }
    } else if (auto* query = qobject_cast<TQuery*>(dataset)) {
        GetFromTables(query->SQL(), sources);
        if (!IsSelectStar(query->SQL()))
            reorder = false;
    } else if (auto* table = qobject_cast<TTable*>(dataset)) {
        sources << table->TableName();
    } else {
        // A dataset of another kind is left as it is, even when tableNames is given.
        return;
    }
    // Replaces the names only; the decision on reordering made from the statement stands.
    if (tableNames)
        sources = *tableNames;

    TDatabase* database = Session().FindDatabase(databaseName);
    if (!database)
        throw Exception(QStringLiteral("数据库 [%1] 还没有连接.").arg(databaseName));
    QStringList listed;
    ListTables(databaseName, listed);
    // Mapping rows are looked up by listed table name, so bare names from the statement have to be
    // completed before the query is built.
    const QStringList keys = tableKeys(sources, listed, database->IsSQLBased());
    if (keys.size() > 1)
        reorder = false;
    // Without a source table no row can match (the pattern rows match table names).
    if (keys.isEmpty())
        return;

    TQuery ownMapping;
    TQuery& mapping = rules.FieldQuery ? *rules.FieldQuery : ownMapping;
    mapping.SetDatabaseName(databaseName);
    // Separate from the mapping query, because code lists are read while that one is still being
    // walked.
    TQuery codeQuery;
    codeQuery.SetDatabaseName(databaseName);
    QStringList marks;
    // The names are bound as parameters rather than written into the text, so a quote in a table
    // name cannot break the statement. Two keys give "A1 in (:1,:2) or ".
    for (qsizetype i = 0; i < keys.size(); ++i)
        marks << QLatin1Char(':') + QString::number(i + 1);
    const QString in = marks.isEmpty() ? QString() : QStringLiteral("A1 in (") + marks.join(QLatin1Char(',')) + QStringLiteral(") or ");
    const QString select = rules.FieldQuery ? QStringLiteral("select %1 from ").arg(SFieldSpec.section(u'|', 0, 0))
                                            : SSelectAllFrom;
    // Rows whose A1 contains "*" are fetched whatever the tables are, since SQL does not know this
    // wildcard; the loop below tests them. The sort order also decides which row wins when several
    // fit one field.
    const QString sql = select + SFieldTable + QStringLiteral(" where ") + in + QStringLiteral("A1 like '%*%' order by A1,A16");
    LogSql(sql);
    mapping.SetSQL(sql);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Parameter i belongs to mark i + 1, so both loops must run over the keys in the same
        // order.
        TParam& p = mapping.Params()[i];
        p.DataType = ftString;
        p.Value = keys.at(i);
    }
    mapping.Open();

    QList<TFieldMapping> rows;
    // A field takes one mapping row only: once it is in this set, later rows for it are passed
    // over.
    QSet<TField*> done;
    mapping.DisableControls();
    for (mapping.First(); !mapping.Eof(); mapping.Next()) {
        const QString key = text(&mapping, "A1");
        const QString name = text(&mapping, "A2");
        TField* field = nullptr;
        for (TField* f : dataset->FieldList()) {
            if (!done.contains(f) && f->FieldName() == name) {
                field = f;
                break;
            }
        }
        // The row describes a column that the dataset does not have, or one already mapped.
        if (!field)
            continue;
        for (const QString& source : keys) {
            // The key is the pattern, the source the name tested against it. The break after a
            // match keeps a row from being added twice when it fits two source tables.
            if (WildcardMatch(source, key)) {
                rows.append(readRow(&mapping, field, &codeQuery));
                done.insert(field);
                break;
            }
        }
    }
    mapping.EnableControls();

    for (const TFieldMapping& m : rows)
        applyRow(m, rules.KeepUnknownText);
    if (!reorder)
        return;
    // The mapped fields lead in their mapped order; the others follow as they were.
    QList<const TFieldMapping*> order;
    // The list points into `rows`, which must not grow or shrink from here on.
    for (const TFieldMapping& m : rows)
        order.append(&m);
    // Stable, so fields with an equal Order keep the sequence in which their rows were read.
    std::stable_sort(order.begin(), order.end(), [](const TFieldMapping* a, const TFieldMapping* b) { return a->Order < b->Order; });
    // Places are filled from the front, so a later move does not disturb an earlier one. With
    // fields A, B, C and C mapped before A, C goes to 0 and A to 1, which gives C, A, B.
    for (int i = 0; i < order.size(); ++i)
        order.at(i)->Field->SetIndex(i);
}
