/*
 * Collects values and tables for the sheets of a template workbook and writes a new workbook with
 * them laid over it. SetCell, AddTable and SelectSheet just record edits and mark sheets as
 * touched; the work happens in Save, which walks the template's entries, sends touched sheets
 * through TSheetWriter, adjusts the workbook part and copies what needs no change. Table sources
 * are drained row by row while their sheet is written. The styles entry goes out after the sheets,
 * because writing a date may add a format to it.
 */
#include "platform/xlsx/XlsxTemplate.h"
#include "platform/xlsx/XlsxAddress.h"
#include "platform/xlsx/XlsxEntryPipe.h"
#include "platform/xlsx/XlsxFormula.h"
#include "platform/xlsx/XlsxPackage.h"
#include "platform/xlsx/XlsxStyles.h"
#include "platform/xlsx/XlsxXml.h"
#include "platform/xlsx/XlsxZipWriter.h"
#include "platform/base/Exception.h"

#include <QHash>
#include <QScopeGuard>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <algorithm>

using namespace XlsxXml;

namespace {

// Lets pugixml print straight onto the end of a byte array, which must outlive the writer.
class TByteWriter : public pugi::xml_writer {
public:
    explicit TByteWriter(QByteArray& out) : FOut(out) {}
    void write(const void* data, size_t size) override { FOut.append(static_cast<const char*>(data), qsizetype(size)); }

private:
    QByteArray& FOut;
};

void AppendNode(QByteArray& out, const pugi::xml_node& node)
{
    TByteWriter writer(out);
    // Raw format adds no indentation or line breaks, so the node's text is not mixed with new
    // white space.
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
}

// One byte of UTF-8 as XML character data: markup escaped, characters XML cannot
// hold left out.
void AppendEscapedByte(QByteArray& out, char ch)
{
    // Compared unsigned: where char is signed, the bytes of a multi-byte character would be
    // negative and fall under the control characters dropped below.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '&')
        out += "&amp;";
    else if (c == '<')
        out += "&lt;";
    else if (c == '>')
        out += "&gt;";
    else if (c == '"')
        out += "&quot;";
    else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        return;
    else
        out += ch;
}

// Text as XML character data, cut at the most a cell holds. Every cell of a table
// passes here: a text of the Basic Multilingual Plane is encoded as it is copied,
// anything else (surrogates, a text past the cut) through a UTF-8 copy of its own.
void AppendEscaped(QByteArray& out, const QString& text)
{
    // The most characters Excel allows in a cell, compared here with UTF-16 units.
    constexpr qsizetype CellLimit = 32767;
    if (text.size() <= CellLimit) {
        // Where this text begins in the output, so that a copy given up halfway can be taken back
        // before the text is encoded the other way.
        const qsizetype mark = out.size();
        bool plain = true;
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            if (c < 0x80) {
                AppendEscapedByte(out, char(c));
            } else if (c < 0x800) {
                // Two bytes for U+0080 to U+07FF: U+00E9 becomes C3 A9.
                out += char(0xc0 | (c >> 6));
                out += char(0x80 | (c & 0x3f));
            } else if (c >= 0xd800 && c < 0xe000) {
                // A surrogate is half of a character that needs four bytes; encoding it alone
                // would give invalid UTF-8.
                plain = false;
                break;
            } else {
                // Three bytes for the rest of the plane: U+4E2D becomes E4 B8 AD.
                out += char(0xe0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3f));
                out += char(0x80 | (c & 0x3f));
            }
        }
        if (plain)
            return;
        out.truncate(mark);
    }
    for (const char ch : text.left(CellLimit).toUtf8())
        AppendEscapedByte(out, ch);
}

// The shortest text that reads back as the same number; whole numbers in full.
void AppendNumber(QByteArray& out, double value)
{
    char buffer[32];
    // The shortest form of a double may use an exponent, 100000 becoming "1e+05", so whole numbers
    // go through an integer. Below 1e15 they are exact in a double and fit a long long.
    const bool whole = std::fabs(value) < 1e15 && value == std::trunc(value);
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value))
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    out.append(buffer, result.ptr - buffer);
}

void AppendInt(QByteArray& out, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

[[noreturn]] void RaiseOutOfSheet()
{
    throw Exception(QStringLiteral("表格超出了工作表的范围."));
}

// Marks the spot in the printed sheet where the rows belong. It has no character that XML escapes,
// so it comes out unchanged and can be searched for; the first match is taken, so the markup
// before the rows must not contain it.
const QByteArray Placeholder = QByteArrayLiteral("QM-SHEET-ROWS-7F3A");

} // namespace

// Writes one sheet: the template's part with its rows merged in order with the
// cells and the rows of the tables, streamed into the zip entry.
class TXlsxTemplate::TSheetWriter {
public:
    // One writer serves one sheet: the prefix, the column styles and the lost shared formulas
    // gathered in it belong to that sheet. The styles, the zip and the edits are borrowed and must
    // outlive it.
    TSheetWriter(TXlsxStyles& styles, TXlsxZipWriter& zip, TSheetEdits& edits, bool date1904)
        : FStyles(styles), FZip(zip), FEdits(edits), FDateShift(date1904 ? 1462 : 0)
    {
    }

    void Write(const QByteArray& content, const QString& part, bool active)
    {
        pugi::xml_document document;
        Parse(document, content, part);
        pugi::xml_node worksheet = Child(document, "worksheet");
        pugi::xml_node data = Child(worksheet, "sheetData");
        if (!data)
            throw Exception(QStringLiteral("Excel 工作簿的 [%1] 部分已经损坏.").arg(part));
        const QByteArray name = data.name();
        // What stands before the local name, colon included: "x:" for "x:sheetData". New elements
        // need it to land in the same namespace as the template's.
        FPrefix = name.left(name.size() - qsizetype(std::strlen("sheetData")));
        MakeTags();
        // The used range and the selection state are set anew.
        if (const pugi::xml_node dimension = Child(worksheet, "dimension"))
            worksheet.remove_child(dimension);
        for (pugi::xml_node view : Child(worksheet, "sheetViews").children()) {
            // Removed before it is set again, so that the attribute cannot appear twice.
            view.remove_attribute("tabSelected");
            if (active && Is(view, "sheetView"))
                view.append_attribute("tabSelected") = "1";
        }
        ReadColumnStyles(worksheet);

        // The template's rows wait aside (in the same document) while the rest is
        // printed around a placeholder.
        pugi::xml_node rows = document.append_child("rows");
        // Takes the first child anew each time, since moving a row unlinks it from data and its
        // next sibling is then one of the moved rows.
        for (pugi::xml_node row = data.first_child(); row; row = data.first_child()) {
            // spans tells which columns a row uses; it is optional and could be wrong once values
            // are added.
            row.remove_attribute("spans");
            rows.append_move(row);
        }
        // Also gives an empty sheetData some content, so it prints as a pair of tags with room for
        // rows between them.
        data.append_child(pugi::node_pcdata).set_value(Placeholder.constData());
        QByteArray outer = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
        AppendNode(outer, worksheet);
        const qsizetype at = outer.indexOf(Placeholder);

        FZip.Begin(part, true);
        {
            TXlsxEntryPipe pipe(FZip);
            FPipe = &pipe;
            // The pipe is local to this block, so the pointer is cleared on leaving it, by an
            // exception too.
            const auto unset = qScopeGuard([this] { FPipe = nullptr; });
            // FOut starts with the markup before the rows; MergeRows appends to it and passes on
            // full pieces, and the markup after the rows joins whatever is left for the last
            // write.
            FOut = outer.left(at);
            MergeRows(rows);
            FOut.append(outer.constData() + at + Placeholder.size(), outer.size() - at - Placeholder.size());
            pipe.Write(FOut);
            pipe.Close();
        }
        FZip.End();
    }

private:
    // A table while it is being merged, read one row ahead: Cells holds the row due at NextRow
    // until Advance replaces it, and Done means that the source has ended and Cells is not to be
    // used.
    struct TLiveTable {
        TTable* Table;
        int NextRow;   // the sheet row its buffered row goes to
        QList<TXlsxValue> Cells;
        bool Done;
    };
    // What one column of the current row gets. If both are set the value wins and the template
    // cell lends just its style. Value points into the edits or a table's buffered row and is not
    // owned, so it must be used before that table advances.
    struct TCellOut {
        pugi::xml_node Template;
        const TXlsxValue* Value = nullptr;
    };
    // The cells of the row being written by column, kept from row to row so that a
    // table's million rows allocate nothing for them.
    class TRowCells {
    public:
        // Using the operator is enough to mark the column as taken, even if nothing is assigned.
        // The reference holds until a call with a higher column makes the slots grow.
        TCellOut& operator[](int col)
        {
            if (col >= qsizetype(FSlots.size())) {
                FSlots.resize(size_t(col) + 1);
                FTaken.resize(size_t(col) + 1);
            }
            if (!FTaken[size_t(col)]) {
                FTaken[size_t(col)] = true;
                // Sorting is put off until a column arrives out of order: template cells A and C
                // followed by a value in B record 0, 2, 1 and clear the flag.
                FInOrder = FInOrder && (FColumns.empty() || FColumns.back() < col);
                FColumns.push_back(col);
            }
            return FSlots[size_t(col)];
        }
        // No bounds check and no marking; meant for columns that Columns() returned.
        const TCellOut& At(int col) const { return FSlots[size_t(col)]; }
        // The columns that hold a cell, left to right.
        const std::vector<int>& Columns()
        {
            if (!FInOrder) {
                std::sort(FColumns.begin(), FColumns.end());
                FInOrder = true;
            }
            return FColumns;
        }
        void Clear()
        {
            // Resets just the slots that were used, so clearing costs as much as the row had
            // cells, not as much as the widest row, and the storage is kept.
            for (const int col : FColumns) {
                FSlots[size_t(col)] = TCellOut();
                FTaken[size_t(col)] = false;
            }
            FColumns.clear();
            FInOrder = true;
        }

    private:
        std::vector<TCellOut> FSlots;
        std::vector<bool> FTaken;
        std::vector<int> FColumns;
        bool FInOrder = true;
    };

    // The markup of rows and cells in the sheet's namespace prefix, made once: a
    // table writes it for each of its cells.
    void MakeTags()
    {
        FRowOpen = '<' + FPrefix + "row r=\"";
        FRowClose = "</" + FPrefix + "row>";
        FCellOpen = '<' + FPrefix + "c r=\"";
        // Begins with the bracket that ends the cell's start tag, so the s and t attributes have
        // to be written before it. FInlineOpen in turn begins with its own t attribute.
        FValueOpen = "><" + FPrefix + "v>";
        FValueClose = "</" + FPrefix + "v></" + FPrefix + "c>";
        FInlineOpen = " t=\"inlineStr\"><" + FPrefix + "is><" + FPrefix + "t xml:space=\"preserve\">";
        FInlineClose = "</" + FPrefix + "t></" + FPrefix + "is></" + FPrefix + "c>";
    }

    const QByteArray& ColumnName(int col)
    {
        if (col >= FColumnNames.size())
            FColumnNames.resize(col + 1);
        QByteArray& name = FColumnNames[col];
        // An empty name stands for one not made yet.
        if (name.isEmpty())
            name = XlsxColumnName(col).toLatin1();
        return name;
    }

    void ReadColumnStyles(const pugi::xml_node& worksheet)
    {
        for (const pugi::xml_node col : Child(worksheet, "cols").children())
            if (Is(col, "col") && col.attribute("style"))
                FColumnStyles.append({col.attribute("min").as_int() - 1, col.attribute("max").as_int() - 1,
                                      col.attribute("style").as_int()});
    }

    // Gives -1 when no range covers the column, which leaves the cell without a style.
    int ColumnStyle(int col) const
    {
        for (const TColumnStyle& c : FColumnStyles)
            if (col >= c.From && col <= c.To)
                return c.Style;
        return -1;
    }

    // Reads the table's next row into its buffer. The limits are tested after a row has arrived,
    // so a table may end exactly on the last row of the sheet and raises when one more row
    // follows.
    void Advance(TLiveTable& live)
    {
        live.Cells.clear();
        live.Done = !live.Table->Source->NextRow(live.Cells);
        if (!live.Done && (live.NextRow >= XlsxRowLimit || live.Table->Col + live.Cells.size() > XlsxColLimit))
            RaiseOutOfSheet();
    }

    // Merges three sources that each run by ascending row: the template's rows, the single cells
    // and the tables. Each turn takes the lowest row any of them has next, writes it once and
    // moves on those that stood there. Template rows 0 and 5 with a three-row table at row 2 give
    // 0, 2, 3, 4, 5. Template rows are not pushed down: a table that reaches one is laid over it.
    void MergeRows(const pugi::xml_node& rows)
    {
        std::vector<TLiveTable> tables;
        for (TTable& table : FEdits.Tables) {
            tables.push_back({&table, table.Row, {}, false});
            Advance(tables.back());
        }
        // Searches by the full name of the first row, prefix included, so that this and the
        // next_sibling call below pass over other nodes.
        pugi::xml_node templateRow = rows.child(Child(rows, "row").name());
        int lastTemplateRow = -1;
        auto cellRow = FEdits.Cells.constBegin();
        for (;;) {
            // INT_MAX means that a source has no row left; when all three say so the merge is
            // done.
            int next = INT_MAX;
            int templateIndex = INT_MAX;
            if (templateRow) {
                // A row without a number follows the previous template row, not the previous row
                // written, which may have come from a table.
                templateIndex = templateRow.attribute("r") ? templateRow.attribute("r").as_int() - 1 : lastTemplateRow + 1;
                next = templateIndex;
            }
            if (cellRow != FEdits.Cells.constEnd())
                next = qMin(next, cellRow.key());
            for (const TLiveTable& t : tables)
                if (!t.Done)
                    next = qMin(next, t.NextRow);
            if (next == INT_MAX)
                break;

            TRowCells& cells = FCells;
            cells.Clear();
            const bool fromTemplate = templateIndex == next;
            bool changed = false;
            if (fromTemplate) {
                int col = -1;
                for (const pugi::xml_node c : templateRow.children()) {
                    if (!Is(c, "c"))
                        continue;
                    col = c.attribute("r") ? ParseCellAddress(QString::fromLatin1(c.attribute("r").value())).Col : col + 1;
                    cells[col].Template = c;
                }
            }
            // The order decides overlaps: single cells replace template cells, tables replace
            // single cells, and a later table replaces an earlier one. An empty table value
            // replaces too, as its pointer is set all the same.
            if (cellRow != FEdits.Cells.constEnd() && cellRow.key() == next) {
                for (auto c = cellRow->constBegin(); c != cellRow->constEnd(); ++c)
                    cells[c.key()].Value = &c.value();
                changed = true;
                ++cellRow;
            }
            for (TLiveTable& t : tables) {
                if (t.Done || t.NextRow != next)
                    continue;
                for (int i = 0; i < t.Cells.size(); ++i)
                    cells[t.Table->Col + i].Value = &t.Cells[i];
                changed = true;
            }
            // Needed for unchanged rows as well: they may hold cells whose shared formula was lost
            // further up. It edits the template nodes, so it has to come before WriteRow prints
            // them.
            KeepSharedFormulas(next, cells);
            WriteRow(next, fromTemplate ? templateRow : pugi::xml_node(), cells, changed);
            if (fromTemplate) {
                lastTemplateRow = templateIndex;
                templateRow = templateRow.next_sibling(templateRow.name());
            }
            // A separate loop after WriteRow, because Advance clears the cells that the row just
            // written pointed to. NextRow goes up first, since Advance checks the limit for the
            // new row.
            for (TLiveTable& t : tables) {
                if (!t.Done && t.NextRow == next) {
                    ++t.NextRow;
                    Advance(t);
                }
            }
            // Tested between rows, so a piece can exceed the size by up to a row, hence the extra
            // quarter in the reserve. The loop relies on Write taking the bytes and leaving FOut
            // empty for the next piece.
            if (FOut.size() > PieceBytes) {
                FPipe->Write(FOut);
                FOut.reserve(PieceBytes + PieceBytes / 4);
            }
        }
    }

    // A shared formula's text lies in the first cell of its range only; the other
    // cells name it by number. A value written over that first cell would leave
    // them without it: each keeps the formula as a text of its own instead, moved
    // to its place, and the rest of the template stays as it is.
    void KeepSharedFormulas(int row, TRowCells& cells)
    {
        // One pass is enough when the first cell of a range comes before the others, and rows
        // arrive top down with their columns left to right.
        for (const int col : cells.Columns()) {
            const TCellOut& cell = cells.At(col);
            pugi::xml_node formula = cell.Template ? Child(cell.Template, "f") : pugi::xml_node();
            if (!formula || std::strcmp(formula.attribute("t").value(), "shared") != 0)
                continue;
            const int group = formula.attribute("si").as_int(-1);
            // ref is carried by the cell that holds the text. If that cell keeps its formula
            // nothing is recorded, and the others go on sharing it.
            if (formula.attribute("ref")) {
                if (cell.Value)
                    FSharedLost.insert(group, {QString::fromUtf8(formula.child_value()), row, col});
                continue;
            }
            const auto master = FSharedLost.constFind(group);
            // A cell that gets a value itself needs no formula.
            if (master == FSharedLost.constEnd() || cell.Value)
                continue;
            formula.remove_attribute("t");
            formula.remove_attribute("si");
            // The distance is counted from the lost first cell: with A2*2 in B2, the cell B5 lies
            // three rows down and gets A5*2. Without t and si it is an ordinary formula.
            formula.text().set(ShiftXlsxFormula(master->Text, row - master->Row, col - master->Col).toUtf8().constData());
        }
    }

    void WriteRow(int row, const pugi::xml_node& templateRow, TRowCells& cells, bool changed)
    {
        // A row that no cell or table touched can only have come from the template, so templateRow
        // is set here.
        if (!changed) {
            AppendNode(FOut, templateRow);
            return;
        }
        int rowStyle = -1;
        FOut += FRowOpen;
        AppendInt(FOut, row + 1);
        FOut += '"';
        if (templateRow) {
            for (const pugi::xml_attribute a : templateRow.attributes()) {
                // The number was already written above; a second r would make the XML invalid.
                if (std::strcmp(a.name(), "r") == 0)
                    continue;
                FOut += ' ';
                FOut += a.name();
                FOut += "=\"";
                // pugixml returns attribute values with their entities resolved, so they are
                // escaped again.
                AppendEscaped(FOut, QString::fromUtf8(a.value()));
                FOut += '"';
            }
            // A row's s attribute applies to its cells only if customFormat is set.
            if (templateRow.attribute("customFormat").as_bool())
                rowStyle = templateRow.attribute("s").as_int(-1);
        }
        FOut += '>';
        for (const int col : cells.Columns()) {
            const TCellOut& cell = cells.At(col);
            if (!cell.Value) {
                AppendNode(FOut, cell.Template);
                continue;
            }
            int style = cell.Template ? cell.Template.attribute("s").as_int(-1) : -1;
            // The cell's own style comes first, then the row's, then the column's: in a row styled
            // 5, a new cell in a column styled 3 gets 5. A template cell with s="0" keeps 0, as
            // that is not below zero.
            if (style < 0)
                style = rowStyle >= 0 ? rowStyle : ColumnStyle(col);
            WriteCell(row, col, *cell.Value, style);
        }
        FOut += FRowClose;
    }

    void WriteCell(int row, int col, const TXlsxValue& value, int style)
    {
        // A date under a format that shows numbers would appear as its day count, so it gets a
        // date format instead, with a time if the value has a fraction. A format that already
        // shows dates is kept. No style, -1, is judged as format 0.
        if (value.Kind == TXlsxValue::DateTime && !FStyles.IsDateStyle(qMax(style, 0)))
            style = FStyles.DateStyle(value.Value != std::floor(value.Value));
        FOut += FCellOpen;
        FOut += ColumnName(col);
        AppendInt(FOut, row + 1);
        FOut += '"';
        // Format 0 is the default and -1 means none; both are written by leaving the attribute
        // out.
        if (style > 0) {
            FOut += " s=\"";
            AppendInt(FOut, style);
            FOut += '"';
        }
        switch (value.Kind) {
        // The cell stays with its style, while the template's value or formula is dropped.
        case TXlsxValue::Empty:
            FOut += "/>";
            return;
        case TXlsxValue::Number:
        case TXlsxValue::DateTime:
            FOut += FValueOpen;
            // Values count days in the 1900 system, so a workbook of the 1904 system gets 1462
            // less: 45000 is written as 43538.
            AppendNumber(FOut, value.Kind == TXlsxValue::DateTime ? value.Value - FDateShift : value.Value);
            FOut += FValueClose;
            return;
        case TXlsxValue::Boolean:
            FOut += " t=\"b\"";
            FOut += FValueOpen;
            FOut += value.Value != 0 ? '1' : '0';
            FOut += FValueClose;
            return;
        // Inline strings keep the text in the sheet itself, so the shared strings part can be
        // copied unchanged. Error values are written as their text in the same way.
        case TXlsxValue::Text:
        case TXlsxValue::Error:
            FOut += FInlineOpen;
            AppendEscaped(FOut, value.Str);
            FOut += FInlineClose;
            return;
        }
    }

    struct TColumnStyle {
        int From, To, Style;
    };

    // A shared formula whose first cell a value replaced: its text and that cell.
    struct TSharedFormula {
        QString Text;
        int Row, Col;
    };

    TXlsxStyles& FStyles;
    // The sheet goes to the zip in pieces of about this size.
    static constexpr qsizetype PieceBytes = 1 << 18;

    TXlsxZipWriter& FZip;
    TXlsxEntryPipe* FPipe = nullptr;  // while the rows are written
    TSheetEdits& FEdits;
    double FDateShift;   // day numbers of workbooks counting from 1904
    QByteArray FPrefix;
    QByteArray FRowOpen, FRowClose, FCellOpen, FValueOpen, FValueClose, FInlineOpen, FInlineClose;
    QList<QByteArray> FColumnNames;  // by column, as they are first written
    // Markup not yet handed to the pipe.
    QByteArray FOut;
    // A member rather than a local of MergeRows' loop, so its storage lasts from row to row.
    TRowCells FCells;
    QList<TColumnStyle> FColumnStyles;
    QHash<int, TSharedFormula> FSharedLost;  // by the formula's number (si)
};

// The other three are initialised from FPackage, so the class has to declare it before them.
TXlsxTemplate::TXlsxTemplate(const QString& path)
    : FPackage(std::make_unique<TXlsxPackage>(path))
    , FStyles(std::make_unique<TXlsxStyles>(*FPackage))
    , FEdits(FPackage->Sheets().size())
    , FActive(FPackage->ActiveSheet())
{
}

TXlsxTemplate::~TXlsxTemplate() = default;

QStringList TXlsxTemplate::SheetNames() const
{
    QStringList names;
    for (const TXlsxPackage::TSheet& sheet : FPackage->Sheets())
        names.append(sheet.Name);
    return names;
}

int TXlsxTemplate::SheetIndex(const QString& name) const
{
    return FPackage->SheetIndex(name);
}

void TXlsxTemplate::SelectSheet(int sheet)
{
    if (sheet == FActive)
        return;
    // Both sheets must be rewritten, because the selected state is stored in each sheet's own
    // part: the old one loses it and the new one gains it.
    FEdits[FActive].Touched = true;
    FEdits[sheet].Touched = true;
    FActive = sheet;
}

void TXlsxTemplate::SetCell(int sheet, int row, int col, const TXlsxValue& value)
{
    if (row < 0 || row >= XlsxRowLimit || col < 0 || col >= XlsxColLimit)
        RaiseOutOfSheet();
    // A second value for the same cell replaces the first. MergeRows depends on the rows being
    // kept in ascending order.
    FEdits[sheet].Cells[row][col] = value;
    FEdits[sheet].Touched = true;
}

void TXlsxTemplate::AddTable(int sheet, int row, int col, std::unique_ptr<TXlsxRowSource> source)
{
    if (row < 0 || row >= XlsxRowLimit || col < 0 || col >= XlsxColLimit)
        RaiseOutOfSheet();
    // Just the starting cell can be checked now; how far the table reaches is known when its rows
    // are read, and Advance checks it then.
    FEdits[sheet].Tables.push_back({row, col, std::move(source)});
    FEdits[sheet].Touched = true;
}

void TXlsxTemplate::Save(const QString& path)
{
    const TXlsxPackage& package = *FPackage;
    TXlsxZipWriter zip(path);
    QHash<QString, int> sheetOfPart;
    for (int i = 0; i < package.Sheets().size(); ++i)
        sheetOfPart.insert(package.Sheets()[i].Part, i);
    const QString contentTypes = QStringLiteral("[Content_Types].xml");

    for (const QString& entry : package.EntryNames()) {
        // The calculation chain is left out of the new file, and the styles wait until all sheets
        // are written.
        if (entry == package.CalcChainPart() || entry == package.StylesPart())
            continue;
        const auto sheet = sheetOfPart.constFind(entry);
        if (sheet != sheetOfPart.constEnd() && FEdits[*sheet].Touched) {
            TSheetWriter(*FStyles, zip, FEdits[*sheet], package.Date1904()).Write(package.Read(entry), entry, *sheet == FActive);
            continue;
        }
        if (entry == package.WorkbookPart()) {
            pugi::xml_document book;
            Parse(book, package.Read(entry), entry);
            pugi::xml_node workbook = Child(book, "workbook");
            if (pugi::xml_node view = Child(Child(workbook, "bookViews"), "workbookView")) {
                // Takes the tab position rather than the sheet index, since activeTab counts chart
                // sheets too.
                view.remove_attribute("activeTab");
                view.append_attribute("activeTab") = package.Sheets()[FActive].Tab;
            }
            // Formulas of the template see the new values when the workbook opens.
            pugi::xml_node calc = Child(workbook, "calcPr");
            if (!calc) {
                pugi::xml_node after;
                // The names are in schema order and calcPr must follow the last one present. A
                // sheets element exists, because the package refuses a workbook without
                // worksheets.
                for (const char* name : {"sheets", "functionGroups", "externalReferences", "definedNames"})
                    if (const pugi::xml_node n = Child(workbook, name))
                        after = n;
                // Carries over the prefix: "x:workbook" becomes "x:calcPr".
                const QByteArray calcName = QByteArray(workbook.name()).replace("workbook", "calcPr");
                calc = workbook.insert_child_after(calcName.constData(), after);
            }
            calc.remove_attribute("fullCalcOnLoad");
            calc.append_attribute("fullCalcOnLoad") = "1";
            zip.Add(entry, Print(book));
        } else if (!package.CalcChainPart().isEmpty() && (entry == contentTypes || entry == package.WorkbookRelsPart())) {
            // The calculation chain goes: it names formula cells that values may have replaced.
            pugi::xml_document document;
            Parse(document, package.Read(entry), entry);
            pugi::xml_node list = document.first_child();
            // Compared by file name alone, because the two lists write the path differently:
            // content types give it from the root, relationships usually relative to the workbook.
            const QString calcChain = package.CalcChainPart().section(QLatin1Char('/'), -1);
            for (pugi::xml_node n = list.first_child(); n;) {
                // Fetched before the removal, which destroys n.
                const pugi::xml_node next = n.next_sibling();
                const QString target = Text(n.attribute(entry == contentTypes ? "PartName" : "Target"));
                if (target.section(QLatin1Char('/'), -1) == calcChain)
                    list.remove_child(n);
                n = next;
            }
            zip.Add(entry, Print(document));
        } else {
            zip.CopyEntry(package, entry);
        }
    }
    // By now each touched sheet has been written, so Changed() tells whether any date needed an
    // added format; if not, the template's part is copied as it was.
    if (!package.StylesPart().isEmpty()) {
        if (FStyles->Changed())
            zip.Add(package.StylesPart(), FStyles->Content());
        else
            zip.CopyEntry(package, package.StylesPart());
    }
    zip.Finish();
}
