#pragma once
#include "core/forms/document/FormDocument.h"
#include <optional>

// The attributes and children of the combo box, radio group, text and check-list
// controls of a form document, read by their rules (a bad one raises the conversion
// error).

// A source of list items of a combo box or radio group, in document order: a fixed
// item ("枚举") or a statement whose rows become items ("条目").
struct TListItemSource {
    bool IsQuery = false;
    QString Text;   // the item's text, or the statement
    int Code = 0;   // the fixed item's value
};
// Children named neither "枚举" nor "条目" add nothing. A "枚举" without 值 gives an
// item with the empty text.
QList<TListItemSource> ReadListItemSources(const TFormElement& control);

// One conditional statement of a check list (or grid): every child, whatever its
// name. The empty condition always holds.
struct TConditionalStatement {
    QString Condition;
    QString Sql;
};
QList<TConditionalStatement> ReadConditionalStatements(const TFormElement& control);

struct TComboBoxAttributes {
    bool AllowEmpty = true;
    bool Sorted = true;
    bool Editable = false;            // 下拉列表 is "0"
    std::optional<int> ItemIndex;
};
TComboBoxAttributes ReadComboBoxAttributes(const TFormElement& control);

struct TRadioGroupAttributes {
    bool Sorted = false;              // on only for "1", unlike the other kinds
    std::optional<int> Columns;
    std::optional<int> ItemIndex;
};
TRadioGroupAttributes ReadRadioGroupAttributes(const TFormElement& control);

struct TEditBoxAttributes {
    std::optional<bool> Password;
    bool AcceptReturn = false;
    bool AllowEmpty = true;
    // Multi-line when it accepts Enter and is no password entry.
    bool MultiLine() const { return !Password.value_or(false) && AcceptReturn; }
};
TEditBoxAttributes ReadEditBoxAttributes(const TFormElement& control);

struct TCheckListAttributes {
    bool Sorted = true;
    bool SingleChoice = false;
    QString ParamSource;              // a tree control's name; empty: load at once
    QList<TConditionalStatement> Statements;
};
TCheckListAttributes ReadCheckListAttributes(const TFormElement& control);
