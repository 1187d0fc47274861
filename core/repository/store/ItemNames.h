#pragma once
#include <QString>

// How repository names compare and which are allowed. Names match the way the
// windows match them: Latin letters without regard to case, every other character
// exactly; the stored spelling is kept.

// The name with its Latin letters a-z made upper case.
QString LatinUpper(const QString& name);
bool SameItemName(const QString& a, const QString& b);

// The order of sibling folders: alphabetical without regard to case, then exact.
int CompareItemNames(const QString& a, const QString& b);

// The n-th candidate of a free name: stem, n and extension, split at the first "."
// ("a.b.QRY" gives "a1.b.QRY"); n = 0 is the name itself.
QString NumberedName(const QString& name, int n);

// A folder name the stored tree can hold: the rules of CheckItemName, and every
// character expressible in the tree text's code page (GBK). Raises "名称 [%s] 非法.".
void CheckFolderName(const QString& name);
bool IsFolderName(const QString& name);

// A document larger than a size column can hold (2 GB) raises a message naming it.
void CheckDocumentSize(qint64 size, const QString& name);
