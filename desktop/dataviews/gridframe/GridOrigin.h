#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What the grid reads from a field's Origin: the highlight condition (present only
// when its length is a whole number other than 0) and the display texts of the code
// list (present whenever the length is a whole number, 0 included).
struct TGridOrigin {
    QString Condition;
    std::optional<QStringList> PickList;
};
TGridOrigin ParseGridOrigin(const QString& origin);
