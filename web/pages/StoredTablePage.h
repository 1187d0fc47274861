#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The query page's view of a stored table (".DB") or data snapshot (".DBD"): a title
// of the name without its extension and the rows as an HTML grid. The bytes are
// opened as a temporary table of this call only, deleted again on every path. A
// table shows its physical field names; a snapshot its stored labels, widths,
// alignment, formats and code texts, without its hidden fields. Bytes that form no
// readable table raise Exception with the reader's message.
void ShowTableFile(QStringList& lines, const QByteArray& content, const QString& name);
void ShowDataFile(QStringList& lines, const QByteArray& content, const QString& name);
