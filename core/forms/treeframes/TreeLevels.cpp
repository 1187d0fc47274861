#include "core/forms/treeframes/TreeLevels.h"
#include "core/common/db/TaskService.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"

#include <algorithm>
#include <optional>

namespace {

// A value column's value: a number as the engine delivered it (rounded when it has
// a fraction), text only when it is a whole number, NULL as 0. SQLite may hand text
// to a numeric column, so the value is read, not the column's type.
int WholeValue(const TField* field)
{
    const QVariant value = field->Value();
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        return int(value.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return int(qRound64(value.toDouble()));
    default:
        break;
    }
    const QString text = value.toString();
    bool whole = false;
    const int number = text.trimmed().toInt(&whole);
    if (!whole)
        throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(text));
    return number;
}

// Whether text is a plain decimal number, which goes into a statement as it stands.
bool IsPlainNumber(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    bool digits = false, dot = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !dot)
            dot = true;
        else
            return false;
    }
    return digits;
}

} // namespace

void TTreeLevels::AddLevel(TDataSet* query)
{
    const int n = query->Active() ? query->FieldCount() : 0;
    const int levels = LevelHasExtraValue ? n - 1 : n;
    if (n == 0)
        throw Exception(QStringLiteral("树的语句没有返回结果集."));
    if (levels < 1)
        throw Exception(QStringLiteral("树的语句只有 %1 列, 附加值之外没有层次列.").arg(n));

    QList<TQueryColumn> columns;
    QList<TField*> fields;
    for (int c = 0; c < n; ++c) {
        TField* field = query->Fields(c);
        columns.append({field->FieldName(), int(field->DataType())});
        fields.append(field);
    }
    FColumns.append(columns);
    FExtraValue.append(LevelHasExtraValue);
    // The end is known whatever happens to the rows: the lines read stay the
    // statement's own.
    FEnds.append(FLines.size());
    const TField* valueField = LevelHasExtraValue ? fields.last() : nullptr;

    QStringList previous(levels);
    bool firstRow = true;
    qsizetype rows = 0;
    for (query->First(); !query->Eof(); query->Next()) {
        // The walk goes through every level, so that a level after an empty one takes
        // that row's text as its previous value too.
        bool emptyMet = false, changed = firstRow;
        std::optional<int> value;
        for (int i = 0; i < levels; ++i) {
            QString v = fields.at(i)->AsString();
            emptyMet = emptyMet || v.isEmpty();
            if (!emptyMet && (changed || v != previous.at(i))) {
                if (!value)
                    value = valueField ? WholeValue(valueField) : 0;
                FLines.append({i, v, *value});
                changed = true;
            }
            previous[i] = std::move(v);
        }
        firstRow = false;
        FEnds.last() = FLines.size();
        if (++rows % 1000 == 0)
            StepTask(-1, QStringLiteral("已处理记录 %1 千条...").arg(rows / 1000));
    }
}

int TTreeLevels::QueryOfLine(qsizetype line) const
{
    return int(std::upper_bound(FEnds.cbegin(), FEnds.cend(), line) - FEnds.cbegin());
}

TParamList TTreeLevels::NodeParams(int query, const QStringList& path, int value) const
{
    const QList<TQueryColumn>& columns = FColumns.at(query);
    const bool extra = FExtraValue.at(query);
    TParamList params;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const TQueryColumn& column = columns.at(c);
        QString text;
        if (c < path.size())
            text = path.at(c);
        else if (extra && c == columns.size() - 1)
            text = QString::number(value);
        params.Add(column.Name, text, column.Type);
        params.last().Quoted = !(IsNumericType(TFieldType(column.Type)) && IsPlainNumber(text));
    }
    return params;
}
