#pragma once
#include "platform/data/FieldDefs.h"
#include <QSqlDatabase>
#include <QSqlField>

class TCustomConnection;

// How names and types are written for the engine behind a connection: the
// connection's dialect (EngineDialect.h) asked for the callers above the engine
// layer, and SQLite's own declared types.
namespace SqlDialect {
// A table or column name as the engine takes it.
QString Quote(TCustomConnection* conn, const QString& name);
QString QuoteSqlite(const QString& name);

// The declared column type of a local table file or SQLite database: it carries
// the type ordinal and size ("CHAR_FT1(20)") and gives SQLite the right affinity.
QString SqliteDeclType(TFieldType type, int size);
// Reads a declared type back; types written by other programs map by their SQL name.
TFieldType FieldTypeOfDecl(const QString& decl, int* size);
// The column type for a server engine.
QString ServerColumnType(TCustomConnection* conn, TFieldType type, int size);
// A server table's name as the engine lists it (found without regard to case), in
// the form Qt's record and index look-ups take.
QString LookupName(TCustomConnection* conn, QSqlDatabase& db, const QString& name);
// The field type of a result column.
TFieldType FieldTypeOf(TCustomConnection* conn, const QSqlField& field, int* size);
}
