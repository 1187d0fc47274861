#pragma once
#include <QList>
#include <QString>

// The status text of a check list as the form state keeps it: one line per item in
// list order, lines separated by a single CR, each line the check mark ("1" or "0"),
// "|", the item's code in decimal, "|", the item's text. A CR inside an item's text
// is written "&??RE" (as the one-line list texts write it), so such an item no longer
// splits its line; statuses written before, without the escape, read as they did.
struct TCheckListLine {
    bool Checked = false;
    int Code = 0;
    QString Text;
    bool operator==(const TCheckListLine&) const = default;
};

QString CheckListStatusText(const QList<TCheckListLine>& lines);
// Every line is read before anything is used: a check mark or code that is no whole
// number raises the conversion error. The empty text gives no line.
QList<TCheckListLine> ParseCheckListStatus(const QString& status);
