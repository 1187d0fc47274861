#pragma once
#include <QByteArray>
#include <QString>

// The Explorer-style texts and order of the list frame's rows, without widgets.

// The size column of a document: kilobytes rounded up, digits grouped ("1,954 KB");
// 1 to 1023 bytes give "1 KB", 0 bytes "0 KB".
QString SizeText(qint64 bytes);
// The digits of a size text.
QString SizeTextToNumber(const QString& sizeText);
// The type column of a name: the desktop's type name of its extension, else the
// extension as written followed by " 文件"; "文件" for a name without one.
QString TypeNameOf(const QString& fileName);

// The order of two rows by their sort texts (negative: first before second).
// Numeric columns put empty cells first and compare numbers (texts that are no
// number after them); in file-list mode folders ("文件夹" as type) come before
// files; other texts compare by their GBK bytes without regard to ASCII letter
// case. Different texts never compare equal, so the order is a strict one that a
// sort may rely on. A descending sort reverses the result.
struct TListSortKey {
    QString Text;      // the sort column's text
    QString Type;      // the type column's text (file-list mode)
    QByteArray Bytes = {};  // Text in GBK, when made by MakeListSortKey
    // Text read as a number once, when made for a numeric column: -1 not read,
    // 0 no number, 1 Number holds it.
    int NumberState = -1;
    double Number = 0;
};
// A key whose text is encoded once, for sorting many rows; for a numeric column
// (sizes: a size column of a file list) its number is read once too.
TListSortKey MakeListSortKey(const QString& text, const QString& type, bool numeric = false, bool sizes = false);
int CompareListRows(const TListSortKey& a, const TListSortKey& b, bool numeric, bool fileListMode, bool sizeColumn,
                    bool descending);
