/*
 * Turns a session's values into compact JSON text for storing and back again; a stored value that
 * is not a JSON string reads as empty, because toString() gives an empty text for it.
 */
#include "platform/web/SessionValues.h"
#include <QJsonDocument>
#include <QJsonObject>

QString SessionValuesToText(const TSessionValues& values)
{
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

TSessionValues SessionValuesFromText(const QString& text)
{
    TSessionValues values;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        values.insert(it.key(), it.value().toString());
    return values;
}
