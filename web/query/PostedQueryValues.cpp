/*
 * Splits the posted lines into plain fields and time lists and returns the parameters of both in
 * posted order. Plain lines gather in a pending batch; an accepted list first flushes that batch,
 * then adds the entries ReadTimeList makes from the control's definition in the dialog form. A
 * mode line affects only the lists posted after it, since modes are noted as the lines are walked.
 */
#include "web/query/PostedQueryValues.h"
#include "core/forms/document/FormDocument.h"
#include "core/forms/timecond/TimeSelectorAttributes.h"
#include "web/forms/PostedDialogValues.h"
#include "web/query/PostedTimeList.h"

#include <QHash>

namespace {

const QString DiscreteListSuffix = QStringLiteral("DspValuesTimeList");
const QString ContinuousListSuffix = QStringLiteral("SeqValuesTimeList");
const QString ModeSuffix = QStringLiteral("CheckTM");

QString PostedName(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

// A list entry is the code part of its line: the value before its first "|".
QString PostedCode(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString value = eq < 0 ? QString() : line.mid(eq + 1);
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    return bar < 0 ? value : value.left(bar);
}

// Searches depth first, testing an element before its children, so the first control of that name
// in document order is the one found.
const TFormElement* FindTimeControl(const TFormElement& element, const QString& name)
{
    if (element.Is(u"时间") && element.Attribute(u"名称").value_or(QString()) == name)
        return &element;
    for (const TFormElement& child : element.Children)
        if (const TFormElement* found = FindTimeControl(child, name))
            return found;
    return nullptr;
}

} // namespace

TParamList PostedQueryValues(const TStringItems& posted, const TFormElement* dialogForm, const QDate& today)
{
    TParamList results;
    TStringItems pending;
    QHash<QString, QString> modes;
    const auto flush = [&] {
        PostedFieldsToDialogParams(pending);
        results << pending;
        pending.clear();
    };
    for (qsizetype i = 0; i < posted.size(); ++i) {
        const QString name = PostedName(posted.at(i).Text);
        // The mode line is noted here and, having no list suffix, also goes on into the pending
        // batch as a plain field.
        if (name.endsWith(ModeSuffix))
            modes.insert(name.chopped(ModeSuffix.size()), PostedCode(posted.at(i).Text));
        const bool continuous = name.endsWith(ContinuousListSuffix);
        if (!continuous && !name.endsWith(DiscreteListSuffix)) {
            pending << posted.at(i);
            continue;
        }
        // The lines of one list come together; the entries go where the list ends.
        QStringList values;
        for (; i < posted.size() && PostedName(posted.at(i).Text) == name; ++i)
            values << PostedCode(posted.at(i).Text);
        --i;
        const QString control = name.chopped(continuous ? ContinuousListSuffix.size() : DiscreteListSuffix.size());
        const auto mode = modes.constFind(control);
        if (mode != modes.cend() && *mode != (continuous ? u"1" : u"0"))
            continue;
        const TFormElement* definition = dialogForm ? FindTimeControl(*dialogForm, control) : nullptr;
        if (!definition)
            continue;
        // Flushing only once the list is accepted puts earlier fields before its entries, while a
        // skipped list does not split the batch.
        flush();
        TParamList entries;
        ReadTimeList(ReadTimeSelectorAttributes(*definition), continuous, QStringLiteral("dialog.") + control, values,
                     entries, today);
        // The typed bounds are values from the request; the conditions the builder
        // made from checked numbers and the form's own expressions stay SQL.
        for (TStringItem& entry : entries)
            entry.Quoted = !entry.Sql;
        results << entries;
    }
    flush();
    return results;
}
