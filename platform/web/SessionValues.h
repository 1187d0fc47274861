#pragma once
#include <QMap>
#include <QString>

// A session's values by name; all are texts, a value never written reads as empty.
// Stored as one JSON object.
using TSessionValues = QMap<QString, QString>;

QString SessionValuesToText(const TSessionValues& values);
// Empty values for a text that is no JSON object (a row written by something else).
TSessionValues SessionValuesFromText(const QString& text);

// The value that holds the logged-in user's name: a session with it is logged in.
inline const QString UserIDValue = QStringLiteral("UserID");
