#pragma once
#include <QString>
#include <QStringList>

class TDataSet;
class TField;

// The QM__FIELD mappings of the database on a dataset a page opened, as the desktop
// program applies them (labels, widths, visibility, formats, highlight, code lists
// and, for "select *" of one table, the mapped order), under the process's [DB]
// Style and ApplyIndex. A coded field shows its code's text and stores a typed
// display text as its code; a typed text no code knows is stored as typed. A
// failing mapping or code-list statement raises before any field changes.
void ApplyWebFieldMappings(const QString& databaseName, TDataSet* dataset, const QStringList* tableNames);

// The text handlers of a coded field on a page (what the mapping installs), for
// fields of other sources that carry a code list in their Origin.
void MappedFieldGetText(TField* field, QString& text, bool displayText);
void MappedFieldSetText(TField* field, const QString& text);
