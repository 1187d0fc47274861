#include "common/db/CodedFieldText.h"
#include "common/db/FieldOriginCodeList.h"
#include "platform/ui/Exception.h"

QString CodedFieldDisplayText(const QString& origin, const QString& value)
{
    if (const auto list = CodeListOfOrigin(origin)) {
        for (const TCodeItem& item : *list) {
            if (item.Code == value)
                return item.Text;
        }
    }
    return value;
}

QString CodedFieldStoredText(const QString& origin, const QString& label, const QString& text)
{
    const auto list = CodeListOfOrigin(origin);
    if (!list || list->isEmpty())
        return text;
    for (const TCodeItem& item : *list) {
        if (item.Text == text || item.Code == text)
            return item.Code;
    }
    if (text.isEmpty())
        return text;
    throw Exception(label + QLatin1Char('"') + text + QLatin1Char('"') + QStringLiteral("无效."));
}
