#pragma once
#include "core/forms/document/CheckListStatus.h"
#include <QStringList>
#include <optional>

// The status text of a tree-list control as the form state keeps it: a digit for the
// presentation ("1" check list, "0" dual list), the length of the selected node's
// path in GBK bytes, "|", the path (the texts from the root down, joined by CR), and
// directly after it the items joined by CR: in the check list every item offered as
// "1" or "0" (checked or not), "|", value, "|", text; in the dual list every chosen
// item as value, "|", text. Counting the path in GBK bytes keeps the states that
// stored tasks hold readable. A CR inside a text is written "&??RE", so that it
// splits neither the path nor an item; states written without that read as before.
struct TTreeListSelectorStatus {
    int Mode = 0;           // 1 check list, 0 dual list; any other digit fits neither
    QStringList Path;       // empty: no node selected
    QList<TCheckListLine> Items;  // the dual list's items are never checked
};

QString TreeListSelectorStatusText(const TTreeListSelectorStatus& status);
// Nothing for the empty text and for a damaged one (a mode that is no digit, a
// length or number that is no whole number, a length that ends inside a character
// or past the text): such a status is passed over whole, never half applied.
std::optional<TTreeListSelectorStatus> ParseTreeListSelectorStatus(const QString& status);
