#pragma once
#include "platform/data/FieldDefs.h"
#include "platform/data/TableLock.h"
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <optional>

class QSqlField;
class TCustomConnection;
enum class TEngineKind;

// What a name names, for the engine's rule on names.
enum class TNameKind { Table, Field };

// An engine's own client interface that the program uses beside Qt's driver (for
// rows in bulk, fast reads and write locks): the SQLite library behind Qt's SQLite
// driver, PostgreSQL's client library behind Qt's PostgreSQL driver. Through ODBC
// the program reaches the DBMS only by the driver manager.
enum class TNativeApi { None, Sqlite, Postgres };

// A value bound where a statement would hold it as a literal: the text standing for
// the parameter, and the value bound there.
struct TBoundLiteral {
    QString Sql;
    QVariant Value;
};

// The result columns of a statement: name, type and size per column.
struct TResultColumn {
    QString Name;
    TFieldType Type = ftUnknown;
    int Size = 0;
};

// What differs between the engines a connection runs on: how names, types and
// values are written, how rows are known and paged, how a statement and a table
// describe their columns. The rest of the engine layer asks the connection's
// dialect instead of branching on the engine. This base is a SQL server reached
// through a driver Qt knows nothing special about.
class TEngineDialect {
public:
    virtual ~TEngineDialect() = default;

    // A table or column name as the engine takes it: quoted only when it is not a
    // plain identifier, so that names the program writes unquoted elsewhere
    // (QM__DUAL) stay the same table.
    virtual QString Quote(const QString& name) const;
    // A table's name in statements; an owner-qualified name stays qualified.
    virtual QString QualifiedName(const QString& table) const;
    // Whether the engine holds the name of a table or field as it is given, so that
    // it names that object and nothing else. Every engine refuses an empty name, one
    // with blanks at its ends and one with control characters (NUL among them), and
    // a table's name with an empty part around a dot.
    virtual bool HoldsName(const QString& name, TNameKind kind) const;
    // The same as a check before anything is created or renamed: "名称 [%s] 非法.".
    void CheckName(const QString& name, TNameKind kind) const;
    // CheckName for a table's name and the names of its fields.
    void CheckTableNames(const QString& table, const TFieldDefs& fields) const;
    // The column type of a field in CREATE TABLE.
    virtual QString ColumnType(TFieldType type, int size) const;
    // The field type (and size) of a result column.
    virtual TFieldType FieldTypeOf(const QSqlField& field, int* size) const;
    // A table's name as the engine lists it (found without regard to case), in the
    // form Qt's record and index look-ups take.
    virtual QString LookupName(QSqlDatabase& db, const QString& name) const;
    // A statement parameter's value in the form the engine stores it.
    virtual QVariant BindValue(const QVariant& value) const { return value; }
    // How the parameter named `parameter` stands in for a literal of text (a number
    // literal, or the text of a string literal), read by the statement exactly as
    // that literal would be read. Nothing where the engine types parameters
    // otherwise than literals: the literal is then written into the statement.
    virtual std::optional<TBoundLiteral> BindLiteral(const QString& parameter, const QString& text, bool number) const;
    // A field's value (not NULL) in the form its column stores it: the base keeps
    // booleans as 0 and 1.
    virtual QVariant FieldValue(const QVariant& value, TFieldType type) const;
    // The condition that a column (%1) still holds a value of the type that a row
    // was read with (not NULL, bound at each "?" in FieldValue's form), for writes
    // that must not land on a row another user changed since. Empty where the engine
    // cannot compare such values (the field is then left out): the base compares no
    // large values, which some servers refuse to compare.
    virtual QString SameValue(TFieldType type) const;

    // Each table is a file of its own in a folder, opened on a connection of its
    // own and replaced whole; its index and field-name rules are the table files'.
    virtual bool HasTableFiles() const { return false; }
    // SQL runs through local SQL, which attaches the table files a statement names.
    virtual bool HasLocalSql() const { return false; }
    // A table without an order asked for reads in the order its rows were placed
    // in, kept beside the rows (see LocalTableOrder.h).
    virtual bool HasNaturalOrder() const { return false; }
    // Every row carries the engine's rowid, which identifies a row without a key.
    virtual bool HasRowid() const { return false; }
    // An INSERT can hand back the key the engine gave the new row (RETURNING).
    virtual bool ReturnsInsertedKey() const { return false; }
    // The client interface of its own the program may use on the engine's Qt
    // connections.
    virtual TNativeApi NativeApi() const { return TNativeApi::None; }
    // Connecting asks who connects; a folder or a SQLite file opens without a login.
    virtual bool TakesLogin() const { return true; }
    // Unquoted names change their letter case on the way in: a result column written
    // CODE comes back under another name (PostgreSQL's code), so a name the program
    // looks up from a document finds it without regard to Latin letter case.
    virtual bool FoldsUnquotedNames() const { return false; }
    // Exact decimals are read as text (not rounded into doubles); SQLite stores
    // doubles and keeps them.
    virtual bool ExactDecimalsAsText() const { return true; }
    // A result read forward-only holds the connection until it is read to its end:
    // the client streams it, and other statements on the connection wait.
    virtual bool StreamHoldsConnection() const { return true; }
    // The primary key goes into CREATE TABLE: the engine adds none to an existing
    // table, and the key's name is its constraint's only (no index takes it).
    virtual bool PrimaryKeyInline() const { return false; }
    // Takes CREATE INDEX IF NOT EXISTS for an index the program adds for its own
    // look-ups to a table it shares.
    virtual bool CreatesIndexIfMissing() const { return false; }
    // A column read as the bytes it holds: SQLite keeps a text another program
    // stored into a blob column as text, and a text read would decode it.
    virtual QString StoredBytes(const QString& column) const { return column; }
    // The SQLite file that holds a table, for the program to read it through SQLite
    // itself on a connection of its own (a large value in pieces); empty where the
    // engine is reached otherwise.
    virtual QString SqliteFileOf(TCustomConnection*, const QString&) const { return {}; }
    // A lock of the program's own on a table; null where the engine has none, or
    // where TryExclusive found it held.
    virtual std::unique_ptr<TTableLock> LockTable(TCustomConnection*, const QString&, TTableLock::TMode) const
    {
        return nullptr;
    }
    // A WHERE clause (" where ...") on `table` run so that the engine narrows the
    // rows down on an index before it reads them whole.
    virtual QString NarrowedByIndex(const QString&, const QString& where) const { return where; }

    // What follows a select (with its ORDER BY) to read n rows from position
    // `from` on: *end is the position where the rows read end (a paged engine reads
    // one chunk at a time), the largest qint64 when they run to the last row. Empty
    // when the engine reads from the start (and the reader skips to `from`).
    virtual QString Page(qint64 from, int n, qint64* end) const;
    // The columns of a select's result, without reading its rows where the engine
    // can tell them so. A column whose type only its values tell is ftUnknown; the
    // rows' reader types it from the first row (TRowSource::TypeFromFirstRow).
    virtual QList<TResultColumn> DescribeResult(QSqlDatabase& db, const QString& sql, const QVariantList& binds) const;
    // The column names of a table.
    virtual QStringList TableColumns(QSqlDatabase& db, const QString& table) const;
    // A table's field definitions and, where the engine tells them, its indexes.
    virtual void ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes) const;
    // A table's indexes (the table as LookupName gives it), the primary one first:
    // name, fields in order, unique, descending. An index its fields do not describe
    // comes as ixExpression with the engine's own text of it. The base knows only the
    // primary key Qt's driver reports.
    virtual void ReadIndexes(QSqlDatabase& db, const QString& table, TIndexDefs* indexes) const;
    // ReadIndexes reads every index from the engine's own catalog.
    virtual bool ReadsIndexCatalog() const { return false; }
    // Creates the table and its indexes in the database (the primary index as the
    // primary key, under its name when it has one); throws.
    virtual void CreateTable(QSqlDatabase& db, const QString& table, const TFieldDefs& fields, const TIndexDefs& indexes) const;
    // The CREATE INDEX of a secondary index of the table: an unnamed one is named
    // after the table; an ixExpression index is made from its engine text.
    virtual QString IndexStatement(const QString& table, const TIndexDef& index) const;
    // The dialect whose SQL the engine speaks: through ODBC that of the DBMS behind.
    virtual const TEngineDialect& Speaks() const { return *this; }
    // An index text this engine's catalog gave (ixExpression) is SQL `other` takes.
    bool SharesIndexTextWith(const TEngineDialect& other) const { return &Speaks() == &other.Speaks(); }

    // The tables of a connection (of a local folder: its table files). Each throws
    // with the engine's reason; the table's existence is checked by the caller.
    virtual bool TableExists(TCustomConnection* conn, const QString& table) const;
    // The user's tables, sorted without regard to case.
    virtual QStringList TableNames(TCustomConnection* conn) const;
    // A table the engine keeps for itself, listed by the driver but no user's.
    virtual bool IsEngineTable(const QString&) const { return false; }
    // Makes the table, replacing one of the name; with ownTransaction in a
    // transaction of its own.
    virtual void MakeTable(TCustomConnection* conn, const QString& table, const TFieldDefs& fields, const TIndexDefs& indexes,
                           bool ownTransaction) const;
    // Makes the table in a transaction of its own unless one of the name exists
    // (another process may have made it a moment ago): false then, and that table
    // stays as it is.
    virtual bool MakeNewTable(TCustomConnection* conn, const QString& table, const TFieldDefs& fields,
                              const TIndexDefs& indexes) const;
    virtual void EmptyTable(TCustomConnection* conn, const QString& table) const;
    virtual void DropTable(TCustomConnection* conn, const QString& table) const;
    virtual void RenameTable(TCustomConnection* conn, const QString& table, const QString& newName) const;

    // The statement that describes a select's columns; the base runs the select
    // itself, reading nothing.
    virtual QString DescribeStatement(const QString& sql) const { return sql; }

    // The dialect of an engine; for ODBC and driver plugins that of the DBMS behind.
    static const TEngineDialect& Of(TEngineKind engine, QSqlDriver::DbmsType dbms);
    // The dialect an alias's driver (STANDARD, SQLITE, ...) connects with, known
    // before connecting (through ODBC: the DBMS is not known yet); throws on an
    // unknown driver.
    static const TEngineDialect& OfDriver(const QString& driver);
    // The dialect of an open Qt connection, by its driver (a local table file is
    // a SQLite file).
    static const TEngineDialect& Of(const QSqlDatabase& db);
};
