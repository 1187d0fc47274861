/*
 * Turns worksheet parts into rows of typed values. ScanRows streams a part, collects the pieces
 * until they hold complete rows, parses just that batch as an XML fragment and hands its rows to
 * the visitor. Shared strings are loaded whole before the sheet is opened, since cells hold an
 * index into them, and the styles decide whether a number is a date. Cell scans a sheet in full on
 * first use and answers from a hash afterwards.
 */
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/XlsxAddress.h"
#include "platform/xlsx/XlsxXml.h"
#include "platform/base/Exception.h"

#include <cstring>

using namespace XlsxXml;

namespace {

// The column (from 0) of a cell reference such as "AB12"; -1 when it has none.
int ColumnOf(const char* ref)
{
    // The letters are digits from 1 to 26 in base 26: for "AB12", A gives 1, B gives 1 * 26 + 2 =
    // 28, and the result is 27.
    int col = 0;
    const char* p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p)
        col = col * 26 + (*p - 'A' + 1);
    return p == ref ? -1 : col - 1;
}

// The text of a string item: its own text or its runs, phonetic hints left out.
QString ItemText(const pugi::xml_node& item)
{
    QString text;
    for (const pugi::xml_node child : item.children()) {
        if (Is(child, "t"))
            text += QString::fromUtf8(child.child_value());
        else if (Is(child, "r"))
            text += QString::fromUtf8(Child(child, "t").child_value());
    }
    return text;
}

qint64 CellKey(int row, int col)
{
    // The column takes the low 16 bits, so keys stay distinct as long as columns are below 65536:
    // row 2, column 3 gives 131075.
    return (qint64(row) << 16) | col;
}

} // namespace

TXlsxReader::TXlsxReader(const QString& path)
    : FPackage(path)
    , FStyles(FPackage)
{
}

TXlsxReader::~TXlsxReader() = default;

QStringList TXlsxReader::SheetNames() const
{
    QStringList names;
    for (const TXlsxPackage::TSheet& sheet : FPackage.Sheets())
        names.append(sheet.Name);
    return names;
}

void TXlsxReader::ReadSharedStrings()
{
    if (FSharedStringsRead)
        return;
    // Set even when the workbook has no such part, so later scans do not look for it again.
    FSharedStringsRead = true;
    const QString part = FPackage.SharedStringsPart();
    if (!part.isEmpty() && FPackage.HasEntry(part)) {
        pugi::xml_document document;
        Parse(document, FPackage.Read(part), part);
        // Items are appended in file order, empty ones too, because a cell refers to its text by
        // position.
        for (const pugi::xml_node si : Child(document, "sst").children())
            if (Is(si, "si"))
                FSharedStrings.append(ItemText(si));
    }
}

const QString& TXlsxReader::SharedString(int index) const
{
    if (index < 0 || index >= FSharedStrings.size())
        throw Exception(QStringLiteral("Excel 工作簿的 [%1] 部分已经损坏.").arg(FPackage.SharedStringsPart()));
    return FSharedStrings[index];
}

TXlsxValue TXlsxReader::Cell(int sheet, int row, int col)
{
    // The presence of an entry marks the sheet as scanned, even if it holds no cells. Empty cells
    // are not stored; the lookup below returns a default value for them.
    if (!FSheetCells.contains(sheet)) {
        QHash<qint64, TXlsxValue>& cells = FSheetCells[sheet];
        ScanRows(sheet, [&cells](int r, const QList<TXlsxValue>& values) {
            for (int c = 0; c < values.size(); ++c)
                if (values[c].Kind != TXlsxValue::Empty)
                    cells.insert(CellKey(r, c), values[c]);
            return true;
        });
    }
    return FSheetCells[sheet].value(CellKey(row, col));
}

void TXlsxReader::ScanRows(int sheet, const TRowVisitor& visit)
{
    // Read before the sheet: the package reads one entry at a time.
    ReadSharedStrings();
    const QString part = FPackage.Sheets().value(sheet).Part;
    QByteArray pending, rowEnd, dataEnd;
    bool inData = false;
    bool stopped = false;
    int lastRow = -1;
    QList<TXlsxValue> values;

    // Parses a run of whole rows. They have no common root element, which parse_fragment permits,
    // and parse_ws_pcdata_single keeps a text made of blanks alone when it is the sole content of
    // its element. values is reused from row to row, so a visitor that wants to keep it must copy
    // it.
    const auto rowsOf = [&](const char* data, qsizetype size) {
        pugi::xml_document fragment;
        if (!fragment.load_buffer(data, size_t(size), pugi::parse_default | pugi::parse_fragment | pugi::parse_ws_pcdata_single))
            throw Exception(QStringLiteral("Excel 工作簿的 [%1] 部分已经损坏.").arg(part));
        for (const pugi::xml_node row : fragment.children()) {
            if (!Is(row, "row"))
                continue;
            // The r attribute is optional: a row without it follows the previous one, and lastRow
            // lives outside the lambda so that this also holds across batches.
            const int r = row.attribute("r") ? row.attribute("r").as_int() - 1 : lastRow + 1;
            lastRow = r;
            values.clear();
            for (const pugi::xml_node c : row.children()) {
                if (!Is(c, "c"))
                    continue;
                // A cell without a reference goes right of the cells so far: after C, values has
                // three elements and the next column is 3, which is D.
                const int col = c.attribute("r") ? ColumnOf(c.attribute("r").value()) : int(values.size());
                if (col < 0 || col >= XlsxColLimit)
                    throw Exception(QStringLiteral("Excel 工作簿的 [%1] 部分已经损坏.").arg(part));
                TXlsxValue value;
                const char* type = c.attribute("t").value();
                const pugi::xml_node v = Child(c, "v");
                if (std::strcmp(type, "inlineStr") == 0) {
                    value = TXlsxValue::OfText(ItemText(Child(c, "is")));
                } else if (!v) {
                    // A formatted cell without a value is empty.
                } else if (std::strcmp(type, "s") == 0) {
                    // An empty index element reads as -1, which SharedString refuses.
                    value = TXlsxValue::OfText(SharedString(v.text().as_int(-1)));
                } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "d") == 0) {
                    value = TXlsxValue::OfText(QString::fromUtf8(v.child_value()));
                } else if (std::strcmp(type, "e") == 0) {
                    value = {TXlsxValue::Error, 0, QString::fromUtf8(v.child_value()), false};
                } else if (std::strcmp(type, "b") == 0) {
                    value = {TXlsxValue::Boolean, v.text().as_double(), QString(), false};
                } else {
                    const int style = c.attribute("s").as_int(0);
                    const double number = v.text().as_double();
                    if (FStyles.IsDateStyle(style)) {
                        // The 1904 date system starts 1462 days after the 1900 one. Adding them
                        // lets callers see one day count: 0 in such a workbook becomes 1462.
                        value = TXlsxValue::OfDateTime(number + (FPackage.Date1904() ? 1462 : 0));
                        value.TimeOnly = FStyles.IsTimeStyle(style);
                    } else {
                        value = TXlsxValue::OfNumber(number);
                    }
                }
                // Grows the row but does not shrink it, so cells that come out of order keep what
                // was already placed.
                if (values.size() <= col)
                    values.resize(col + 1);
                values[col] = value;
            }
            if (!visit(r, values)) {
                stopped = true;
                return;
            }
        }
    };

    // pending holds bytes not yet parsed. A tag may be split between two pieces, so nothing is
    // taken from it until the closing bracket or the end tag looked for is there.
    FPackage.Stream(part, [&](const char* data, int size) {
        pending.append(data, size);
        if (!inData) {
            const qsizetype at = pending.indexOf("sheetData");
            const qsizetype close = at < 0 ? -1 : pending.indexOf('>', at);
            if (close < 0)
                return true;
            const qsizetype open = pending.lastIndexOf('<', at);
            // The namespace prefix with its colon: "x:" for "<x:sheetData>", empty for
            // "<sheetData>". The end tags searched for below must carry the same one.
            const QByteArray prefix = pending.mid(open + 1, at - open - 1);
            if (pending[close - 1] == '/')
                return false;   // no rows at all
            rowEnd = "</" + prefix + "row>";
            dataEnd = "</" + prefix + "sheetData>";
            pending.remove(0, close + 1);
            inData = true;
        }
        // The end of the data is looked for first: once it is there, everything before it is
        // complete and the rest of the part need not be unpacked.
        const qsizetype end = pending.indexOf(dataEnd);
        if (end >= 0) {
            rowsOf(pending.constData(), end);
            return false;
        }
        // Cuts after the last closed row; a row begun behind it stays in pending until the next
        // pieces complete it.
        const qsizetype last = pending.lastIndexOf(rowEnd);
        if (last >= 0) {
            const qsizetype cut = last + rowEnd.size();
            rowsOf(pending.constData(), cut);
            pending.remove(0, cut);
        }
        return !stopped;
    });
}
