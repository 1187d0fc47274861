#pragma once
#include <QString>
#include <QStringList>

class TDataSet;
class TQuery;
class TField;

// Gives the fields of a dataset just opened on databaseName (a connected database)
// the settings of the QM__FIELD rows of its source tables: labels, widths, masks,
// visibility, formats, ranges, highlight condition and colour, code lists (with the
// coded-field text handlers) and, with [DB] ApplyIndex, the mapped order. Nothing
// happens with [DB] Style 0. tableNames, when given, replaces the source tables found
// in the dataset. Every mapping row and code list is read before the first field is
// touched, so a failing code-list query leaves the dataset as it was.
void ApplyFieldMappings(const QString& databaseName, TDataSet* dataset, const QStringList* tableNames);

// The same with the settings given by the caller instead of read from the options:
// the web keeps its own copy of them, and its coded fields store a typed text that
// no code knows as typed instead of refusing it.
struct TFieldMappingRules {
    bool Apply = true;             // [DB] Style other than 0
    bool ApplyIndex = false;       // [DB] ApplyIndex
    bool KeepUnknownText = false;  // coded fields store an unknown typed text as it is
    // A query the caller keeps with its statements prepared, to read the QM__FIELD
    // rows on (it is left open); none: a query of the call's own. The rows are then
    // read by named columns, so a column added to the table later cannot change
    // the shape of a statement prepared before.
    TQuery* FieldQuery = nullptr;
};
void ApplyFieldMappings(const QString& databaseName, TDataSet* dataset, const QStringList* tableNames,
                        const TFieldMappingRules& rules);

// Whether the statement selects "*" (what stands between the first SELECT and the
// following FROM, without blanks at both ends).
bool IsSelectStar(const QString& sql);

// The source tables of a statement: the text after the word from up to where, group,
// order or having, split at ",", each piece trimmed and cut at its first blank or
// TAB (dropping an alias); none without the word from.
void GetFromTables(const QString& sql, QStringList& list);

// What a dataset shows as its source: a query's tables joined by ",", a table's
// name, else the dataset's object name.
QString DataSetSourceName(TDataSet* dataset);

// The name part of a qualified table name: after the first "." (afterDot, on SQL
// servers: DBO.EMP) or before it (local tables: EMP.DB); a name without "." as it is.
QString TableNamePart(const QString& name, bool afterDot);

// The visible fields in field order (only the numeric ones unless allTypes): their
// display labels when byLabel, else their names; indexes, when given, receives each
// one's position in the field list.
QStringList ListFieldNames(TDataSet* dataset, bool allTypes, bool byLabel, QList<int>* indexes = nullptr);

// The first field whose display label or field name equals text, or nullptr.
TField* FieldByLabelOrName(TDataSet* dataset, const QString& text);

// Filter texts between display labels and field names, whole tokens outside quotes.
QString LabelsToFieldNames(TDataSet* dataset, const QString& text);
QString FieldNamesToLabels(TDataSet* dataset, const QString& text);
