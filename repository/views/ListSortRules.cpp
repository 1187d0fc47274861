/*
 * Produces the size and type texts of a file list and compares its rows. Sizes are sorted by their
 * displayed text, so SizeText and SizeTextToNumber must agree on format.
 */
#include "repository/views/ListSortRules.h"
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

QString SizeText(qint64 bytes)
{
    if (bytes >= 1 && bytes <= 1023)
        return QStringLiteral("1 KB");
    // Rounds up: 1024 bytes give 1 KB, 1025 give 2 KB, and 0 stays 0 KB.
    const qint64 kb = (bytes + 1023) / 1024;
    QString digits = QString::number(kb);
    // Inserts commas from the right, so earlier positions stay valid: 1234567 becomes 1,234,567.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits + QStringLiteral(" KB");
}

QString SizeTextToNumber(const QString& sizeText)
{
    // Drops the three characters of " KB", then the commas.
    return sizeText.left(sizeText.size() - 3).remove(QLatin1Char(','));
}

QString TypeNameOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Names without a dot skip the MIME lookup.
    if (dot < 0)
        return QStringLiteral("文件");
    const QString ext = name.mid(dot + 1);
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(name);
    if (!types.isEmpty() && !types.first().comment().isEmpty())
        return types.first().comment();
    return ext + QStringLiteral(" 文件");
}

namespace {

int CompareTexts(const QString& a, const QString& b)
{
    // ASCII letters fold to upper case; every other character keeps its value.
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        QChar x = a.at(i), y = b.at(i);
        if (x.unicode() < 128)
            x = x.toUpper();
        if (y.unicode() < 128)
            y = y.toUpper();
        if (x != y)
            return int(x.unicode()) - int(y.unicode());
    }
    // When one text begins with the other, the shorter comes first.
    return int(a.size() - b.size());
}

}  // namespace

int CompareListRows(const TListSortKey& a, const TListSortKey& b, bool numeric, bool fileListMode, bool sizeColumn,
                    bool descending)
{
    int result = 0;
    if (numeric) {
        // Empty texts sort below every number.
        if (a.Text == b.Text)
            result = 0;
        else if (b.Text.isEmpty())
            result = 1;
        else if (a.Text.isEmpty())
            result = -1;
        else {
            const bool sizes = fileListMode && sizeColumn;
            const double x = (sizes ? SizeTextToNumber(a.Text) : a.Text).toDouble();
            const double y = (sizes ? SizeTextToNumber(b.Text) : b.Text).toDouble();
            result = x > y ? 1 : -1;
        }
    } else {
        const QString folder = QStringLiteral("文件夹");
        // Folders come before other types, whatever their text.
        if (fileListMode && a.Type == folder && b.Type != a.Type)
            result = -1;
        else if (fileListMode && b.Type == folder && b.Type != a.Type)
            result = 1;
        else
            result = CompareTexts(a.Text, b.Text);
    }
    // Negates the whole result, so descending order puts folders last and empty numbers at the
    // end.
    return descending ? -result : result;
}
