#pragma once
#include "platform/data/FieldType.h"
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// A dataset filter text compiled against the dataset's fields: comparisons
// (= <> != < > <= >=, like, is [not] null) of fields and constants ('text',
// numbers, null), joined by and (also written 并且), or (also 或者), not and
// parentheses. Field names may stand in square brackets. With partial compare a
// text constant ending in "*" matches every text that begins with what precedes it.
// Throws Exception naming the fault.
class TFilterExpression {
public:
    struct TFieldRef {
        int Index;
        TFieldType Type;
    };
    // `resolve` gives the field of a name, or Index -1 when there is none.
    TFilterExpression(const QString& text, std::function<TFieldRef(const QString&)> resolve,
                      bool caseInsensitive, bool partialCompare);
    ~TFilterExpression();
    bool Matches(const QList<QVariant>& row) const;
    // The same filter as a SQL condition of an SQLite statement, field i read from
    // columns[i], its constants appended to `binds` for its "?": per row 1, 0, or
    // null where the row holds a value in another form than its field reads it (a
    // text in a number field, a number beyond 2^53), so that such a row is left to
    // Matches. Nothing when a part of the filter has no exact SQL form (moments,
    // ordering texts, patterns whose case or "_" SQL treats otherwise).
    std::optional<QString> SqliteCondition(const QStringList& columns, QVariantList& binds) const;
    // The positions of the fields the filter reads.
    QList<int> FieldIndexes() const;
    struct TNode;

private:
    std::unique_ptr<TNode> FRoot;
    bool FCaseInsensitive, FPartial;
};
