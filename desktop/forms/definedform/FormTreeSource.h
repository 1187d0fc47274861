#pragma once
#include "core/common/ParamList.h"
#include <QStringList>
#include <functional>
#include <optional>

// A tree of a defined form that other frames follow (a tree control, or the tree of
// a tree-list selector), entered in the form under its control's name. The frames
// that follow it register a listener and ask it for the items of its selection.
class TFormTreeSource {
public:
    virtual ~TFormTreeSource() = default;
    // Calls the listener after every change of the tree's selection, listeners in
    // the order they were added.
    virtual void AddChangeListener(std::function<void()> listener) = 0;
    // Replaces out by the rows of the queries for the selected node's leaves (for
    // each leaf, the queries whose condition is empty or holds for its parameters;
    // no conditions: every query); first column the text, second the code. Nothing
    // changes when no node is selected, nor when a statement or condition fails.
    virtual void FillDependentItems(TStringItems& out, const QStringList& queries, const QStringList* conditions) = 0;
    // The parameters of the selected node, one entry per column of the statement
    // that made it (text, or the value of a value column); none without a selection.
    virtual std::optional<TParamList> SelectedNodeParams() = 0;
};
