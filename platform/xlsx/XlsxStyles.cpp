/*
 * Finds out from the styles part which cell formats show dates or times, and adds date formats
 * when asked. A cell names its format by position in cellXfs; NumFmtOf maps that to a number
 * format id, which is judged by its custom code if the workbook defines one and by the built-in
 * ranges if not. DateStyle extends the parsed document and the list of ids together, so positions
 * stay in step, and Content prints the result.
 */
#include "platform/xlsx/XlsxStyles.h"
#include "platform/xlsx/XlsxPackage.h"
#include "platform/xlsx/XlsxXml.h"

using namespace XlsxXml;

namespace {

// Built-in number formats that show dates or times, the East Asian ones included.
bool IsBuiltinDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool IsBuiltinTime(int id)
{
    return (id >= 18 && id <= 21) || (id >= 45 && id <= 47);
}

// The format code without its quoted texts, escaped characters and bracketed
// parts other than elapsed times ([h], [mm], [ss]).
QString Significant(const QString& code)
{
    // Leaves what decides the kind of format, in lower case: [Red]yyyy\-mm becomes "yyyymm" and
    // [h]:mm becomes "h:mm".
    QString out;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            // Stops on the closing quote, which the loop then steps over; an unclosed quote
            // swallows the rest of the code.
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // Each of these signs takes the next character with it: a literal, a space of that
            // character's width, or a fill character. So that letter must not count as a date
            // part.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1).toLower();
            if (!inside.isEmpty() && QStringLiteral("hms").contains(inside[0]))
                out += inside;
            i = end < 0 ? code.size() : end;
        } else {
            out += c.toLower();
        }
    }
    return out;
}

} // namespace

TXlsxStyles::TXlsxStyles(const TXlsxPackage& package)
{
    // With nothing loaded, each format maps to id 0 and no cell counts as a date.
    if (package.StylesPart().isEmpty() || !package.HasEntry(package.StylesPart()))
        return;
    Parse(FDocument, package.Read(package.StylesPart()), package.StylesPart());
    const pugi::xml_node sheet = Child(FDocument, "styleSheet");
    for (const pugi::xml_node f : Child(sheet, "numFmts").children())
        if (Is(f, "numFmt"))
            FCustomFormats.insert(f.attribute("numFmtId").as_int(), Text(f.attribute("formatCode")));
    // Kept in file order, since the position is the number cells use in their s attribute.
    for (const pugi::xml_node xf : Child(sheet, "cellXfs").children())
        if (Is(xf, "xf"))
            FXfNumFmts.append(xf.attribute("numFmtId").as_int());
}

bool TXlsxStyles::IsDateFormat(const QString& code)
{
    const QString text = Significant(code);
    if (text.contains(QLatin1String("general")))
        return false;
    for (const QChar c : text)
        if (QStringLiteral("ymdhs").contains(c))
            return true;
    return false;
}

int TXlsxStyles::NumFmtOf(int xf) const
{
    // An index outside the list falls back to 0, the General format, so the cell reads as a plain
    // number.
    return xf >= 0 && xf < FXfNumFmts.size() ? FXfNumFmts[xf] : 0;
}

bool TXlsxStyles::IsDateStyle(int xf) const
{
    const int id = NumFmtOf(xf);
    // A code defined in the workbook goes before the built-in meaning of the same id.
    if (FCustomFormats.contains(id))
        return IsDateFormat(FCustomFormats.value(id));
    return IsBuiltinDate(id);
}

bool TXlsxStyles::IsTimeStyle(int xf) const
{
    const int id = NumFmtOf(xf);
    if (FCustomFormats.contains(id)) {
        const QString text = Significant(FCustomFormats.value(id));
        // An m alone may be months or minutes; without y or d it is taken as minutes, so "mm:ss"
        // is a time and "yyyy-mm" is not.
        return IsDateFormat(text) && !text.contains(QLatin1Char('y')) && !text.contains(QLatin1Char('d'));
    }
    return IsBuiltinTime(id);
}

int TXlsxStyles::DateStyle(bool withTime)
{
    // A reference to the cached index, so the assignment below remembers it and each of the two
    // formats is added at most once.
    int& xf = withTime ? FDateTimeXf : FDateXf;
    if (xf >= 0)
        return xf;
    pugi::xml_node sheet = Child(FDocument, "styleSheet");
    // A workbook without styles shows the serial number; such files are rare.
    if (!sheet)
        return -1;
    pugi::xml_node xfs = Child(sheet, "cellXfs");
    if (!xfs) {
        // cellXfs follows the fonts, fills, borders and cellStyleXfs lists.
        pugi::xml_node after;
        // The names are in schema order, so the last one found is the place to insert after.
        for (const char* name : {"numFmts", "fonts", "fills", "borders", "cellStyleXfs"})
            if (const pugi::xml_node n = Child(sheet, name))
                after = n;
        xfs = after ? sheet.insert_child_after("cellXfs", after) : sheet.prepend_child("cellXfs");
    }
    // 14 and 22 are the built-in date and date-and-time formats.
    const char* numFmt = withTime ? "22" : "14";
    pugi::xml_node added = xfs.append_child("xf");
    added.append_attribute("numFmtId") = numFmt;
    added.append_attribute("fontId") = "0";
    added.append_attribute("fillId") = "0";
    added.append_attribute("borderId") = "0";
    added.append_attribute("xfId") = "0";
    added.append_attribute("applyNumberFormat") = "1";
    // Must go along with the appended node: with 12 formats before, the new index is 12 and count
    // becomes 13.
    FXfNumFmts.append(withTime ? 22 : 14);
    xf = int(FXfNumFmts.size()) - 1;
    pugi::xml_attribute count = xfs.attribute("count");
    if (!count)
        count = xfs.append_attribute("count");
    count = int(FXfNumFmts.size());
    FChanged = true;
    return xf;
}

QByteArray TXlsxStyles::Content() const
{
    return Print(FDocument);
}
