/*
 * Opens a workbook as a zip, lists its entries and follows the relationship parts to find the
 * workbook, styles, shared strings, calculation chain and worksheets. The constructor does all
 * this before it returns, so a finished object has at least one sheet and a valid zip handle.
 * Later reads name an entry and go through Stream; Read gathers the pieces Stream hands over into
 * one array. Both use the one zip handle and its current entry, which is why reads cannot be
 * nested.
 */
#include "platform/xlsx/XlsxPackage.h"
#include "platform/xlsx/XlsxXml.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <minizip/unzip.h>

using namespace XlsxXml;

namespace {

[[noreturn]] void RaiseNotWorkbook(const QString& path)
{
    throw Exception(QStringLiteral("[%1] 不是 Excel 工作簿 (.xlsx) 文件.").arg(path));
}

// Keeps what follows the last slash of the type URI, so the same word is found whichever namespace
// the file was written with. Without a slash, lastIndexOf gives -1 and the whole text is kept.
QString RelationshipType(const pugi::xml_node& rel)
{
    const QString type = Text(rel.attribute("Type"));
    return type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

TXlsxPackage::TXlsxPackage(const QString& path)
    : FPath(path)
{
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Excel 文件 [%1] 不存在或不能读取.").arg(path));
    // These bytes begin the first local header of a zip that holds entries. Testing them here
    // keeps "cannot be read" and "not a workbook" apart as two messages.
    if (probe.read(4) != QByteArrayLiteral("PK\x03\x04"))
        RaiseNotWorkbook(path);
    probe.close();
    FZip = unzOpen64(QFile::encodeName(path).constData());
    if (!FZip)
        RaiseNotWorkbook(path);
    for (int status = unzGoToFirstFile(FZip); status == UNZ_OK; status = unzGoToNextFile(FZip)) {
        char name[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(FZip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            unzClose(FZip);
            RaiseNotWorkbook(path);
        }
        FEntries.append(QString::fromUtf8(name));
    }
    // A constructor that throws does not run the destructor, so the handle has to be closed here
    // before the exception goes on.
    try {
        ReadWorkbook();
    } catch (...) {
        unzClose(FZip);
        throw;
    }
}

TXlsxPackage::~TXlsxPackage()
{
    unzClose(FZip);
}

void TXlsxPackage::Stream(const QString& entry, const std::function<bool(const char*, int)>& consume) const
{
    if (unzLocateFile(FZip, entry.toUtf8().constData(), 1) != UNZ_OK || unzOpenCurrentFile(FZip) != UNZ_OK)
        throw Exception(QStringLiteral("Excel 工作簿 [%1] 缺少 [%2] 部分.").arg(FPath, entry));
    // Closes the entry on each way out: end of data, an early stop by consume, a read error, or an
    // exception from consume.
    const auto close = qScopeGuard([this] { unzCloseCurrentFile(FZip); });
    QByteArray buffer(1 << 18, Qt::Uninitialized);
    int n = 0;
    while ((n = unzReadCurrentFile(FZip, buffer.data(), int(buffer.size()))) > 0)
        if (!consume(buffer.constData(), n))
            return;
    // minizip returns 0 at the end of an entry and a negative code on failure.
    if (n < 0)
        throw Exception(QStringLiteral("Excel 工作簿的 [%1] 部分已经损坏.").arg(entry));
}

QByteArray TXlsxPackage::Read(const QString& entry) const
{
    QByteArray content;
    Stream(entry, [&content](const char* data, int size) {
        content.append(data, size);
        return true;
    });
    return content;
}

QString TXlsxPackage::ResolveTarget(const QString& sourcePart, const QString& target)
{
    // A target that starts with a slash counts from the package root, others from the folder of
    // the source part: "worksheets/sheet1.xml" named by "xl/workbook.xml" gives
    // "xl/worksheets/sheet1.xml".
    QStringList parts;
    if (!target.startsWith(QLatin1Char('/')))
        parts = sourcePart.section(QLatin1Char('/'), 0, -2, QString::SectionSkipEmpty).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& segment : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            parts.removeLast();
        else if (segment != QLatin1String("."))
            parts.append(segment);
    }
    return parts.join(QLatin1Char('/'));
}

int TXlsxPackage::SheetIndex(const QString& name) const
{
    for (int i = 0; i < FSheets.size(); ++i)
        if (FSheets[i].Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    throw Exception(QStringLiteral("工作表 [%1] 不存在.").arg(name));
}

void TXlsxPackage::ReadWorkbook()
{
    if (!HasEntry(QStringLiteral("_rels/.rels")))
        RaiseNotWorkbook(FPath);
    pugi::xml_document rels;
    Parse(rels, Read(QStringLiteral("_rels/.rels")), QStringLiteral("_rels/.rels"));
    for (const pugi::xml_node rel : Child(rels, "Relationships").children())
        if (RelationshipType(rel) == QLatin1String("officeDocument"))
            FWorkbookPart = ResolveTarget(QString(), Text(rel.attribute("Target")));
    if (FWorkbookPart.isEmpty() || !HasEntry(FWorkbookPart))
        RaiseNotWorkbook(FPath);

    const qsizetype slash = FWorkbookPart.lastIndexOf(QLatin1Char('/'));
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; for a part without a folder slash is
    // -1, so the left side is empty and the name is taken whole.
    FWorkbookRels = FWorkbookPart.left(slash + 1) + QStringLiteral("_rels/") + FWorkbookPart.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, QString> targets;
    if (HasEntry(FWorkbookRels)) {
        pugi::xml_document bookRels;
        Parse(bookRels, Read(FWorkbookRels), FWorkbookRels);
        for (const pugi::xml_node rel : Child(bookRels, "Relationships").children()) {
            const QString type = RelationshipType(rel);
            const QString target = ResolveTarget(FWorkbookPart, Text(rel.attribute("Target")));
            targets.insert(Text(rel.attribute("Id")), target);
            if (type == QLatin1String("styles"))
                FStylesPart = target;
            else if (type == QLatin1String("sharedStrings"))
                FSharedStringsPart = target;
            else if (type == QLatin1String("calcChain"))
                FCalcChainPart = target;
        }
    }

    pugi::xml_document book;
    Parse(book, Read(FWorkbookPart), FWorkbookPart);
    const pugi::xml_node workbook = Child(book, "workbook");
    int tab = -1;
    for (const pugi::xml_node sheet : Child(workbook, "sheets").children()) {
        if (!Is(sheet, "sheet"))
            continue;
        // Counted before chart sheets are skipped, so Tab can differ from the index in FSheets:
        // worksheet, chart, worksheet get the tabs 0 and 2 at the indexes 0 and 1.
        ++tab;
        const QString part = targets.value(Text(Attribute(sheet, "id")));
        // Chart sheets and dialog sheets hold no cells.
        if (part.isEmpty() || !part.contains(QLatin1String("worksheets/")))
            continue;
        FSheets.append({Text(sheet.attribute("name")), part, tab});
    }
    if (FSheets.isEmpty())
        RaiseNotWorkbook(FPath);
    const pugi::xml_node view = Child(Child(workbook, "bookViews"), "workbookView");
    // activeTab counts all tabs, so it is matched against Tab. When it points at a skipped sheet
    // nothing matches and the first worksheet stays active.
    const int activeTab = view.attribute("activeTab").as_int(0);
    for (int i = 0; i < FSheets.size(); ++i)
        if (FSheets[i].Tab == activeTab)
            FActiveSheet = i;
    const pugi::xml_attribute date1904 = Child(workbook, "workbookPr").attribute("date1904");
    FDate1904 = date1904 && (QByteArray(date1904.value()) == "1" || QByteArray(date1904.value()) == "true");
}
