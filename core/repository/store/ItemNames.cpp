/*
 * Supplies the rules for comparing, numbering and admitting repository names, plus the size limit
 * for documents; the functions keep no state.
 */
#include "core/repository/store/ItemNames.h"
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/Gbk.h"

#include <limits>

QString LatinUpper(const QString& name)
{
    QString out = name;
    // toUpper() would fold é into É as well and so match names that count as different here.
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

bool SameItemName(const QString& a, const QString& b)
{
    return a.size() == b.size() && LatinUpper(a) == LatinUpper(b);
}

int CompareItemNames(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    // Only names that fold alike reach the exact comparison, so "a" and "A" keep a fixed order and
    // zero means identical.
    return folded != 0 ? folded : QString::compare(a, b, Qt::CaseSensitive);
}

QString NumberedName(const QString& name, int n)
{
    if (n == 0)
        return name;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return name + QString::number(n);
    // A leading dot leaves an empty stem: ".txt" with n = 1 gives "1.txt".
    return name.left(dot) + QString::number(n) + name.mid(dot);
}

bool IsFolderName(const QString& name)
{
    return IsValidItemName(name) && GbkToUnicode(UnicodeToGbk(name)) == name;
}

void CheckFolderName(const QString& name)
{
    if (!IsFolderName(name))
        throw Exception(Format(SInvalidName, name));
}

void CheckDocumentSize(qint64 size, const QString& name)
{
    // 2147483647 bytes still pass; one more raises.
    if (size > std::numeric_limits<qint32>::max())
        throw Exception(QStringLiteral("[%1] 超过 2 GB,不能存入资源库.").arg(name));
}
