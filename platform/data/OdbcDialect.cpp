#include "platform/data/OdbcDialect.h"

#include <QSqlField>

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
