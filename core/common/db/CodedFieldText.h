#pragma once
#include "core/common/db/FieldOriginCodeList.h"
#include <QHash>
#include <QString>
#include <optional>

// The text rules of a field whose Origin carries a code list: the grid shows the
// display text of the stored code, and a typed display text (or code) stores the code.

// The text shown for the stored value: the display text of the first item whose code
// equals it, else the value itself.
QString CodedFieldDisplayText(const QString& origin, const QString& value);

// The value to store for a typed text: the code of the first item whose display text
// or code equals it; the text itself when there is no (or an empty) code list or the
// text is empty. A text no item knows raises Exception: label, the text in double
// quotes and "无效." (or, with keepUnknown, is stored as typed).
QString CodedFieldStoredText(const QString& origin, const QString& label, const QString& text, bool keepUnknown = false);

// The same rules over the code list of one Origin, split once and kept until the
// Origin changes: a grid asks for the text of every visible cell on every repaint,
// and each coded field keeps its own.
class TCodedFieldTexts {
public:
    QString DisplayText(const QString& origin, const QString& value);
    QString StoredText(const QString& origin, const QString& label, const QString& text, bool keepUnknown = false);

private:
    void Split(const QString& origin);
    QString FOrigin = QStringLiteral("\x01");
    std::optional<TCodeList> FList;
    QHash<QString, QString> FTextOfCode;
};
