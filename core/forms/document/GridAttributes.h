#pragma once
#include "core/forms/document/InputControlAttributes.h"

// The attributes of a grid (表格) control of a form document: whether its rows may
// be edited, the tree it follows, and its statements, one per child, each with the
// condition under which a tree's node takes it.
struct TGridAttributes {
    bool Editable = true;
    QString ParamSource;  // a tree control's name; empty: open the first statement at once
    QList<TConditionalStatement> Statements;
};
TGridAttributes ReadGridAttributes(const TFormElement& control);
