#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// An .xlsx workbook opened for reading: its zip entries and the workbook part's
// list of sheets. Raises "[%s] 不是 Excel 工作簿 (.xlsx) 文件." for a file that
// is not one, "Excel 文件 [%s] 不存在或不能读取." for one that cannot be read.
class TXlsxPackage {
public:
    struct TSheet {
        QString Name;
        QString Part;   // entry name of its worksheet part, such as "xl/worksheets/sheet1.xml"
        int Tab = 0;    // its position among all sheets of the workbook, chart sheets included
    };

    explicit TXlsxPackage(const QString& path);
    ~TXlsxPackage();
    TXlsxPackage(const TXlsxPackage&) = delete;
    TXlsxPackage& operator=(const TXlsxPackage&) = delete;

    const QString& Path() const { return FPath; }
    const QStringList& EntryNames() const { return FEntries; }
    bool HasEntry(const QString& entry) const { return FEntries.contains(entry); }
    // The whole uncompressed content of an entry.
    QByteArray Read(const QString& entry) const;
    // Hands the entry's content over in pieces until consume returns false. One
    // entry is read at a time: consume must not read another.
    void Stream(const QString& entry, const std::function<bool(const char* data, int size)>& consume) const;
    // The zip handle (minizip's unzFile), for raw copies of entries.
    void* Handle() const { return FZip; }

    const QString& WorkbookPart() const { return FWorkbookPart; }
    // The entry of the workbook's relationships and the styles part (may be empty).
    const QString& WorkbookRelsPart() const { return FWorkbookRels; }
    const QString& StylesPart() const { return FStylesPart; }
    const QString& SharedStringsPart() const { return FSharedStringsPart; }
    const QString& CalcChainPart() const { return FCalcChainPart; }
    const QList<TSheet>& Sheets() const { return FSheets; }
    // The sheet the workbook opens on.
    int ActiveSheet() const { return FActiveSheet; }
    bool Date1904() const { return FDate1904; }
    // The sheet of that name (compared without regard to case); raises
    // "工作表 [%s] 不存在." when there is none.
    int SheetIndex(const QString& name) const;

    // A relationship target made into an entry name, relative to the part's folder.
    static QString ResolveTarget(const QString& sourcePart, const QString& target);

private:
    void ReadWorkbook();

    QString FPath;
    void* FZip = nullptr;
    QStringList FEntries;
    QString FWorkbookPart, FWorkbookRels, FStylesPart, FSharedStringsPart, FCalcChainPart;
    QList<TSheet> FSheets;
    int FActiveSheet = 0;
    bool FDate1904 = false;
};
