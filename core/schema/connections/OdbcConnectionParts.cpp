#include "core/schema/connections/OdbcConnectionParts.h"
#include "platform/data/OdbcConnectionString.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace {

// A part shown in a box of its own: the key it is written under when newly given,
// and every name drivers know it by.
struct TPartKeys {
    QString TOdbcConnectionParts::*Part;
    const char* Key;
    std::array<const char*, 3> Names;  // unused places are null
    bool Front;                        // a new one goes before the others
};

const std::array<TPartKeys, 7> PartKeys{{
    {&TOdbcConnectionParts::Dsn, "DSN", {"DSN"}, true},
    {&TOdbcConnectionParts::Driver, "DRIVER", {"DRIVER"}, true},
    {&TOdbcConnectionParts::Server, "SERVER", {"SERVER", "SERVERNAME"}, false},
    {&TOdbcConnectionParts::Port, "PORT", {"PORT"}, false},
    {&TOdbcConnectionParts::Database, "DATABASE", {"DATABASE"}, false},
    {&TOdbcConnectionParts::User, "UID", {"UID", "USER ID", "USERNAME"}, false},
    {&TOdbcConnectionParts::Password, "PWD", {"PWD", "PASSWORD"}, false},
}};

constexpr int PartCount = int(PartKeys.size());
constexpr int NoPart = -1;

// Which attribute shows in each part's box (the first of its names); -1 for none.
using TPartAttributes = std::array<int, PartCount>;

int PartOfKey(const QString& key)
{
    for (int i = 0; i < PartCount; ++i)
        for (const char* name : PartKeys[i].Names)
            if (name && key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
    return NoPart;
}

// A password is taken as typed (blanks at its ends belong to it); other parts without
// surrounding blanks.
QString PartText(const TOdbcConnectionParts& parts, int part)
{
    const QString& value = parts.*PartKeys[part].Part;
    return PartKeys[part].Part == &TOdbcConnectionParts::Password ? value : value.trimmed();
}

// A driver's name is braced always, as the driver manager's own lists write it.
QString QuotedPart(const QString& value, int part)
{
    return TOdbcConnectionString::QuoteValue(value, PartKeys[part].Part == &TOdbcConnectionParts::Driver);
}

// A string with no attribute at all but a name names a data source.
QString WithBareDsn(const QString& text)
{
    if (text.trimmed().isEmpty() || text.contains(u'=') || text.contains(u';'))
        return text;
    return QStringLiteral("DSN=") + TOdbcConnectionString::QuoteValue(text.trimmed());
}

// The string as its ";"-separated pieces, each an attribute or text that is none;
// joined by ";" they give the string again.
struct TPiece {
    QString Text;
    int Attribute = -1;
};

QList<TPiece> PiecesOf(const QString& text, const TOdbcConnectionString& parsed)
{
    QList<TPiece> pieces;
    int at = 0;  // where the next piece starts
    const QList<TOdbcConnectionString::TAttribute>& attributes = parsed.Attributes();
    for (int i = 0; i < attributes.size(); ++i) {
        const TOdbcConnectionString::TAttribute& a = attributes.at(i);
        if (a.Start > at)
            pieces.append({text.mid(at, a.Start - 1 - at), -1});
        pieces.append({text.mid(a.Start, a.End - a.Start), i});
        at = a.End + 1;
    }
    if (at <= text.size() && (at > 0 || !text.isEmpty()))
        pieces.append({text.mid(at), -1});
    return pieces;
}

TPartAttributes PartAttributes(const TOdbcConnectionString& parsed)
{
    TPartAttributes first;
    first.fill(-1);
    const QList<TOdbcConnectionString::TAttribute>& attributes = parsed.Attributes();
    for (int i = 0; i < attributes.size(); ++i) {
        const int part = PartOfKey(attributes.at(i).Key);
        if (part != NoPart && first[part] < 0)
            first[part] = i;
    }
    return first;
}

// An attribute no box shows: one of no part, or a repeat of a part's name.
bool IsExtra(const TPartAttributes& partAttributes, int attribute)
{
    return attribute >= 0 && std::find(partAttributes.begin(), partAttributes.end(), attribute) == partAttributes.end();
}

}  // namespace

TOdbcConnectionParts SplitOdbcConnectionString(const QString& text)
{
    const QString source = WithBareDsn(text);
    const TOdbcConnectionString parsed(source);
    const TPartAttributes first = PartAttributes(parsed);
    TOdbcConnectionParts parts;
    for (int part = 0; part < PartCount; ++part)
        if (first[part] >= 0)
            parts.*PartKeys[part].Part = parsed.Attributes().at(first[part]).Value;
    QStringList extra;
    for (const TPiece& piece : PiecesOf(source, parsed))
        if (IsExtra(first, piece.Attribute))
            extra << piece.Text.trimmed();
    parts.Extra = extra.join(u';');
    return parts;
}

QString UpdateOdbcConnectionString(const QString& text, const TOdbcConnectionParts& before,
                                   const TOdbcConnectionParts& after)
{
    const QString source = WithBareDsn(text);
    const TOdbcConnectionString parsed(source);
    const TPartAttributes first = PartAttributes(parsed);
    QList<TPiece> pieces = PiecesOf(source, parsed);
    QStringList front, back;
    bool changed = false;

    for (int part = 0; part < PartCount; ++part) {
        const QString value = PartText(after, part);
        if (value == PartText(before, part))
            continue;
        changed = true;
        const int attribute = first[part];
        const auto piece = std::find_if(pieces.begin(), pieces.end(), [attribute](const TPiece& p) {
            return attribute >= 0 && p.Attribute == attribute;
        });
        if (piece == pieces.end()) {
            if (!value.isEmpty())
                (PartKeys[part].Front ? front : back) << QLatin1String(PartKeys[part].Key) + u'=' + QuotedPart(value, part);
        } else if (value.isEmpty()) {
            pieces.erase(piece);
        } else {
            // The key and what follows the value stay as written.
            const TOdbcConnectionString::TAttribute& a = parsed.Attributes().at(attribute);
            const int valueEnd = a.ValueStart + a.ValueLength;
            piece->Text = source.mid(a.Start, a.ValueStart - a.Start) + QuotedPart(value, part)
                + source.mid(valueEnd, a.End - valueEnd);
        }
    }
    QString extra = after.Extra.trimmed();
    if (extra != before.Extra.trimmed()) {
        changed = true;
        pieces.removeIf([&first](const TPiece& p) { return IsExtra(first, p.Attribute); });
        while (extra.endsWith(u';'))
            extra.chop(1);
        if (!extra.isEmpty())
            back << extra;
    }
    if (!changed)
        return text;

    QStringList items = front;
    for (const TPiece& p : pieces)
        items << p.Text;
    // A ";" that ended the string stays last.
    const bool endsOpen = !items.isEmpty() && items.last().trimmed().isEmpty() && !back.isEmpty();
    if (endsOpen)
        items.removeLast();
    items << back;
    if (endsOpen)
        items << QString();
    return items.join(u';');
}
