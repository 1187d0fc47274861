#pragma once
#include "core/forms/document/FormDocument.h"
#include <optional>

// The attributes of the tree (树) and tree-list (树列表) controls of a form document
// and the levels below them, read by their rules (a bad one raises the conversion
// error naming element and attribute).

// One child of a tree control, whatever its name: the statement whose rows become
// nodes (its columns the levels, left to right), whether its last column carries
// the nodes' values instead of a level, and for a tree list the statement of the
// choices its nodes offer.
struct TTreeLevelSource {
    QString TreeSql;
    bool ExtraValue = false;
    QString ListSql;  // tree lists only
};

struct TTreeAttributes {
    // Present (even empty): other controls may follow the tree under this name.
    std::optional<QString> Name;
    bool SelectChildNodes = true;
    QList<TTreeLevelSource> Levels;
};
TTreeAttributes ReadTreeAttributes(const TFormElement& control);

struct TTreeListAttributes {
    std::optional<QString> Name;
    std::optional<int> TreeWidth;
    std::optional<bool> CheckStyle;
    bool Sorted = true;
    std::optional<bool> SingleChoice;
    QList<TTreeLevelSource> Levels;
};
TTreeListAttributes ReadTreeListAttributes(const TFormElement& control);
