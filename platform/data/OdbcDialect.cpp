#include "platform/data/OdbcDialect.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <sql.h>
#include <sqlext.h>

TFieldType TOdbcDialect::FieldTypeOf(const QSqlField& field, int* size) const
{
    *size = 0;
    const int len = field.length();
    switch (field.typeID()) {
    case 1: case -8: *size = len; return ftFixedChar;
    case 12: case -9: *size = len; return len > 0 && len < 65536 ? ftString : ftMemo;
    case -1: case -10: return ftMemo;
    case 4: return ftInteger;
    case 5: case -6: return ftSmallint;
    case -5: return ftLargeint;
    case 6: case 7: case 8: return ftFloat;
    case 2: case 3: *size = field.precision() > 0 ? field.precision() : 0; return ftFMTBcd;
    case 9: case 91: return ftDate;
    case 10: case 92: return ftTime;
    case 11: case 93: return ftDateTime;
    case -7: case 16: return ftBoolean;
    case -2: *size = len; return ftBytes;
    case -3: *size = len; return ftVarBytes;
    case -4: return ftBlob;
    default: return TEngineDialect::FieldTypeOf(field, size);
    }
}

namespace {

// A statement handle on the connection of an open QODBC database, freed with it.
class TOdbcStatement {
public:
    explicit TOdbcStatement(const QSqlDatabase& db)
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SQLHANDLE)))
            return;
        const SQLHANDLE connection = *static_cast<const SQLHANDLE*>(handle.constData());
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &FHandle)))
            FHandle = SQL_NULL_HSTMT;
    }
    ~TOdbcStatement()
    {
        if (FHandle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, FHandle);
    }
    TOdbcStatement(const TOdbcStatement&) = delete;
    TOdbcStatement& operator=(const TOdbcStatement&) = delete;
    SQLHSTMT Handle() const { return FHandle; }

private:
    SQLHSTMT FHandle = SQL_NULL_HSTMT;
};

// A text column of the fetched row; a longer one is cut at the buffer's end.
QString WideText(SQLHSTMT stmt, SQLUSMALLINT column)
{
    SQLWCHAR buffer[1024] = {};
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &length)) || length == SQL_NULL_DATA)
        return QString();
    const SQLLEN room = SQLLEN(sizeof buffer) - SQLLEN(sizeof(SQLWCHAR));
    const SQLLEN bytes = length == SQL_NO_TOTAL || length > room ? room : length;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), qsizetype(bytes / SQLLEN(sizeof(SQLWCHAR))));
}

int SmallInt(SQLHSTMT stmt, SQLUSMALLINT column)
{
    SQLSMALLINT value = 0;
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_SSHORT, &value, 0, &length)) || length == SQL_NULL_DATA)
        return 0;
    return value;
}

SQLWCHAR* WideArg(std::u16string& text)
{
    return text.empty() ? nullptr : reinterpret_cast<SQLWCHAR*>(text.data());
}

// One index as the driver reports it, column by column.
struct TReportedIndex {
    TIndexDef Def;
    QString Directions;  // "A" or "D" per column
};

}

// The driver's index rows, by index and column position: an index on plain fields
// in one direction as it is; a condition, a column that is none of the table's
// fields (an expression) or mixed directions make it ixExpression without a text:
// the program does not know how to re-create it.
void TOdbcDialect::ReadIndexes(QSqlDatabase& db, const QString& table, TIndexDefs* indexes) const
{
    if (FBehind.ReadsIndexCatalog()) {
        FBehind.ReadIndexes(db, table, indexes);
        return;
    }
    TEngineDialect::ReadIndexes(db, table, indexes);
    const TIndexDef primary = indexes->isEmpty() ? TIndexDef() : indexes->first();
    TOdbcStatement stmt(db);
    if (stmt.Handle() == SQL_NULL_HSTMT)
        return;
    const QString owner = table.contains(u'.') ? table.section(u'.', 0, -2) : QString();
    std::u16string schema = owner.toStdU16String(), name = table.section(u'.', -1).toStdU16String();
    if (!SQL_SUCCEEDED(SQLStatisticsW(stmt.Handle(), nullptr, 0, WideArg(schema), SQLSMALLINT(schema.size()), WideArg(name),
                                      SQLSMALLINT(name.size()), SQL_INDEX_ALL, SQL_QUICK)))
        return;
    const QSqlRecord columns = db.record(table);
    QList<TReportedIndex> read;
    while (SQL_SUCCEEDED(SQLFetch(stmt.Handle()))) {
        if (SmallInt(stmt.Handle(), 7) == SQL_TABLE_STAT)
            continue;
        const bool unique = SmallInt(stmt.Handle(), 4) == SQL_FALSE;
        const QString index = WideText(stmt.Handle(), 6);
        const QString column = WideText(stmt.Handle(), 9);
        const QString direction = WideText(stmt.Handle(), 10);
        const QString condition = WideText(stmt.Handle(), 13);
        if (read.isEmpty() || read.last().Def.Name != index)
            read << TReportedIndex{TIndexDef{index, QString(), unique ? int(ixUnique) : 0, QString()}, QString()};
        TReportedIndex& ix = read.last();
        if (!condition.isEmpty() || column.isEmpty() || columns.indexOf(column) < 0)
            ix.Def.Options |= ixExpression;
        if (!column.isEmpty())
            ix.Def.Fields += (ix.Def.Fields.isEmpty() ? QString() : QStringLiteral(";")) + column;
        ix.Directions += direction.isEmpty() ? QStringLiteral("A") : direction.left(1).toUpper();
    }
    for (TReportedIndex& ix : read) {
        // The primary key's own index is the primary index already read.
        const bool keyIndex = ix.Def.Name.compare(primary.Name, Qt::CaseInsensitive) == 0
            || ((ix.Def.Options & ixUnique) && ix.Def.Fields.compare(primary.Fields, Qt::CaseInsensitive) == 0);
        if (!primary.Fields.isEmpty() && keyIndex)
            continue;
        if (ix.Directions.contains(u'D'))
            ix.Def.Options |= ix.Directions.contains(u'A') ? ixExpression : ixDescending;
        indexes->append(ix.Def);
    }
}
