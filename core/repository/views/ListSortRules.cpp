/*
 * Builds the size and type texts of a file list and compares its rows for sorting. MakeListSortKey
 * does the costly work once per row, GBK encoding and number parsing, and CompareListRows then
 * chooses between numeric and text comparison using those keys. The numeric comparison falls back
 * on the text comparison when numbers cannot decide.
 */
#include "core/repository/views/ListSortRules.h"
#include "platform/base/Gbk.h"
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

QString SizeText(qint64 bytes)
{
    if (bytes >= 1 && bytes <= 1023)
        return QStringLiteral("1 KB");
    // Rounds up to whole kilobytes: 1025 bytes give 2 KB, while 0 stays 0 KB.
    const qint64 kb = (bytes + 1023) / 1024;
    QString digits = QString::number(kb);
    // Works from the right so that earlier positions stay valid: 1234567 becomes 1234,567 and then
    // 1,234,567.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits + QStringLiteral(" KB");
}

// Undoes SizeText by cutting the three characters of " KB" and the separators: "1,234 KB" gives
// "1234".
QString SizeTextToNumber(const QString& sizeText)
{
    return sizeText.left(sizeText.size() - 3).remove(QLatin1Char(','));
}

QString TypeNameOf(const QString& fileName)
{
    // The directory part is dropped first, so a dot in a folder's name is not taken for an
    // extension.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("文件");
    const QString ext = name.mid(dot + 1);
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(name);
    if (!types.isEmpty() && !types.first().comment().isEmpty())
        return types.first().comment();
    return ext + QStringLiteral(" 文件");
}

namespace {

// Byte by byte in code page 936, so that Chinese names keep the order users know;
// ASCII letters fold to upper case. Texts that agree in GBK (characters it cannot
// hold) are told apart by their Unicode text, so no two different texts tie.
int CompareTexts(const TListSortKey& ka, const TListSortKey& kb)
{
    const QString& a = ka.Text;
    const QString& b = kb.Text;
    QByteArray encodedA, encodedB;
    // A key without stored bytes is encoded here; the local arrays keep that result alive while x
    // and y refer to it.
    const QByteArray& x = ka.Bytes.isEmpty() && !a.isEmpty() ? (encodedA = UnicodeToGbk(a)) : ka.Bytes;
    const QByteArray& y = kb.Bytes.isEmpty() && !b.isEmpty() ? (encodedB = UnicodeToGbk(b)) : kb.Bytes;
    const qsizetype n = qMin(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(x.at(i)), d = uchar(y.at(i));
        const int p = c >= 'a' && c <= 'z' ? c - 32 : c;
        const int q = d >= 'a' && d <= 'z' ? d - 32 : d;
        if (p != q)
            return p - q;
    }
    // When one text is the beginning of the other, the shorter comes first.
    if (x.size() != y.size())
        return int(x.size() - y.size());
    // Texts differing only in ASCII letter case also end here, so "A" (65) comes before "a" (97).
    return a == b ? 0 : a < b ? -1 : 1;
}

// Numbers in ascending order; a text that is no number goes after every number,
// such texts among themselves as texts; equal numbers written differently by text.
double NumberOf(const QString& text, bool sizes, bool* ok)
{
    return (sizes ? SizeTextToNumber(text) : text).trimmed().toDouble(ok);
}

int CompareNumbers(const TListSortKey& ka, const TListSortKey& kb, bool sizes)
{
    // State 1 is a number and 0 is not; a negative state means the text has not been parsed yet,
    // which is then done here.
    bool okA = ka.NumberState == 1, okB = kb.NumberState == 1;
    const double x = ka.NumberState < 0 ? NumberOf(ka.Text, sizes, &okA) : ka.Number;
    const double y = kb.NumberState < 0 ? NumberOf(kb.Text, sizes, &okB) : kb.Number;
    if (okA != okB)
        return okA ? -1 : 1;
    if (okA && x != y)
        return x > y ? 1 : -1;
    return CompareTexts(ka, kb);
}

}  // namespace

// `sizes` must match the fileListMode && sizeColumn of the later comparison, because a stored
// number is used there as it is.
TListSortKey MakeListSortKey(const QString& text, const QString& type, bool numeric, bool sizes)
{
    TListSortKey key{text, type, UnicodeToGbk(text)};
    if (numeric) {
        bool ok = false;
        key.Number = NumberOf(text, sizes, &ok);
        key.NumberState = ok ? 1 : 0;
    }
    return key;
}

int CompareListRows(const TListSortKey& a, const TListSortKey& b, bool numeric, bool fileListMode, bool sizeColumn,
                    bool descending)
{
    int result = 0;
    if (numeric) {
        if (a.Text == b.Text)
            result = 0;
        else if (b.Text.isEmpty())
            result = 1;
        else if (a.Text.isEmpty())
            result = -1;
        else
            result = CompareNumbers(a, b, fileListMode && sizeColumn);
    } else {
        const QString folder = QStringLiteral("文件夹");
        // In a file list folders precede other types; two folders are compared by text.
        if (fileListMode && a.Type == folder && b.Type != a.Type)
            result = -1;
        else if (fileListMode && b.Type == folder && b.Type != a.Type)
            result = 1;
        else
            result = CompareTexts(a, b);
    }
    // The whole result is turned round, so descending order also puts folders and empty texts
    // last.
    return descending ? -result : result;
}
