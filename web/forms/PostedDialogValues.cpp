/*
 * Turns the name=value lines posted by a form page into dialog parameter entries, rewriting the
 * list in place. PostedFieldsToDialogParams walks the lines once: a line whose name marks a group
 * is gathered with the neighbours that share its base name, and other lines go straight to
 * WriteSingleLine. Both paths write through TEntryWriter, which marks each entry as Quoted and
 * passes on the secret flag. Groups are found by adjacency, so the lines of one control must stand
 * next to each other.
 */
#include "web/forms/PostedDialogValues.h"

namespace {

const QString DstListSuffix = QStringLiteral("DstList");
const QString CheckSuffix = QStringLiteral("Check");
// Compared with case, unlike CheckSuffix: a name ending in "check" passes EndsWithCheck too, and
// this suffix then tells a radio group from check boxes.
const QString RadioSuffix = QStringLiteral("check");
const QString TimeListSuffix = QStringLiteral("TimeList");
const QString TreeSuffix = QStringLiteral("Tree");
const QString ComboSuffix = QStringLiteral("ComboA");
const QString EditSuffix = QStringLiteral("EditA");
const QString LevelSeparator = QStringLiteral("&!^");
const QString UploadMark = QStringLiteral("&!$File");

// A line without "=" has an empty name, which matches no suffix.
QString FieldName(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QString FieldValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// The value before its first "|" (code part) and after it (text part); a value
// without "|" is both.
struct TPostedValue {
    QString Code;
    QString Text;
};

TPostedValue SplitPostedValue(const QString& value)
{
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {value, value};
    return {value.left(bar), value.mid(bar + 1)};
}

bool EndsWithCheck(const QString& name)
{
    return name.endsWith(CheckSuffix, Qt::CaseInsensitive);
}

bool IsGroupName(const QString& name)
{
    return name.endsWith(DstListSuffix) || EndsWithCheck(name) || name.endsWith(TimeListSuffix);
}

// Doubles inner quotes before wrapping the text, so it's becomes 'it''s' and one text stays one
// literal in the joined list.
QString QuotedText(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Appends the entries of one request: every value came from the browser.
class TEntryWriter {
public:
    TEntryWriter(TStringItems& out) : FOut(out) {}

    void Add(const QString& base, const QString& key, const QString& value, int type, bool secret)
    {
        TStringItem item{QStringLiteral("dialog.") + base + key + QLatin1Char(':') + value, type};
        item.Quoted = true;
        item.Secret = secret;
        FOut.append(item);
    }

    void AddRaw(const QString& text, bool secret)
    {
        TStringItem item{text, 0};
        item.Quoted = true;
        item.Secret = secret;
        FOut.append(item);
    }

private:
    TStringItems& FOut;
};

void WriteSingleLine(TEntryWriter& out, const QString& name, const QString& line, bool secret)
{
    const TPostedValue value = SplitPostedValue(FieldValue(line));
    if (name.endsWith(TreeSuffix)) {
        const QString base = name.chopped(TreeSuffix.size());
        QString code = value.Code;
        if (code.startsWith(QLatin1Char('*')))
            code.remove(0, 1);
        const QStringList pieces = value.Text.isEmpty() ? QStringList() : value.Text.split(LevelSeparator);
        // The first piece is the plain .string and later ones are numbered from 0, all with the
        // same code: "*5|A&!^B" gives .string0:B, .value0:5, .string:A and .value:5.
        for (qsizetype k = 1; k < pieces.size(); ++k) {
            out.Add(base, QStringLiteral(".string") + QString::number(k - 1), pieces.at(k), ParamType::String, secret);
            out.Add(base, QStringLiteral(".value") + QString::number(k - 1), code, ParamType::Integer, secret);
        }
        out.Add(base, QStringLiteral(".string"), pieces.isEmpty() ? QString() : pieces.first(), ParamType::String, secret);
        out.Add(base, QStringLiteral(".value"), code, ParamType::Integer, secret);
    } else if (name.endsWith(ComboSuffix)) {
        const QString base = name.chopped(ComboSuffix.size());
        out.Add(base, QStringLiteral(".string"), value.Text, ParamType::String, secret);
        out.Add(base, QStringLiteral(".value"), value.Code, ParamType::Integer, secret);
    } else if (name.endsWith(EditSuffix)) {
        out.Add(name.chopped(EditSuffix.size()), QStringLiteral(".string"), value.Code, ParamType::String, secret);
    } else if (line.startsWith(UploadMark)) {
        // Cuts off only the mark: the rest of the line, "=" included, becomes the whole entry,
        // without the "dialog." prefix and with type 0.
        out.AddRaw(line.mid(UploadMark.size()), secret);
    }
    // The time control's fields ("TimeExp", "CheckTM") and anything else give nothing.
}

} // namespace

QString PostedControlBaseName(const QString& line)
{
    const QString name = FieldName(line);
    if (name.endsWith(DstListSuffix))
        return name.chopped(DstListSuffix.size());
    if (EndsWithCheck(name))
        return name.chopped(CheckSuffix.size());
    if (name.endsWith(TimeListSuffix))
        return name.chopped(TimeListSuffix.size());
    return QString();
}

void PostedFieldsToDialogParams(TStringItems& list)
{
    // The copy is the input from here on, since list is emptied and refilled through out.
    const TStringItems lines = list;
    list.clear();
    TEntryWriter out(list);
    QString groupBase;
    QString codes;
    QString texts;
    bool groupSecret = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i).Text;
        const bool secret = lines.at(i).Secret;
        const QString name = FieldName(line);
        if (!IsGroupName(name)) {
            WriteSingleLine(out, name, line, secret);
            continue;
        }
        // IsGroupName let the line through, so a name with neither of the other two suffixes ends
        // in "TimeList".
        const bool timeList = !name.endsWith(DstListSuffix) && !EndsWithCheck(name);
        const TPostedValue value = SplitPostedValue(FieldValue(line));
        if (groupBase.isEmpty())
            groupBase = PostedControlBaseName(line);
        // One secret line makes the entries of its whole group secret.
        groupSecret = groupSecret || secret;
        // Check box lines "7|A" and "9|B" of one control end up as codes 7,9 and texts 'A','B'.
        if (!codes.isEmpty()) {
            if (timeList) {
                codes += QLatin1Char('\r');
            } else {
                codes += QLatin1Char(',');
                texts += QLatin1Char(',');
            }
        }
        codes += value.Code;
        // A radio group's text stays bare, while check box and list texts are quoted one by one
        // because they are joined by commas.
        if (name.endsWith(RadioSuffix))
            texts += value.Text;
        else if (!timeList)
            texts += QuotedText(value.Text);
        // Looks one line ahead: the group goes on while the next line has the same base name, and
        // its last line writes the entries.
        if (i + 1 < lines.size() && PostedControlBaseName(lines.at(i + 1).Text) == groupBase)
            continue;
        // The group ends here. A radio group's one line carries its position after
        // the code: "7,2|text".
        if (!timeList) {
            if (EndsWithCheck(name)) {
                const qsizetype comma = value.Code.indexOf(QLatin1Char(','));
                if (comma >= 0) {
                    out.Add(groupBase, QStringLiteral(".index"), value.Code.mid(comma + 1), ParamType::Integer, groupSecret);
                    // Drops the position again: from "7,2" the .index entry takes 2 and .value
                    // keeps 7.
                    codes = value.Code.left(comma);
                }
            }
            out.Add(groupBase, QStringLiteral(".string"), texts, ParamType::String, groupSecret);
            out.Add(groupBase, QStringLiteral(".value"), codes, ParamType::Integer, groupSecret);
        }
        codes.clear();
        texts.clear();
        groupSecret = false;
        // Takes over the next line's base at once; if that is empty, the next group line sets it.
        groupBase = i + 1 < lines.size() ? PostedControlBaseName(lines.at(i + 1).Text) : QString();
    }
}

void RemoveNameValueLines(TStringItems& list, const QString& name)
{
    // Runs from the end, since removeAt moves the later items down.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QString& line = list.at(i).Text;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without "=" count as having an empty name, so an empty name argument deletes them
        // too.
        const QString lineName = eq < 0 ? QString() : line.left(eq);
        if (lineName == name)
            list.removeAt(i);
    }
}
