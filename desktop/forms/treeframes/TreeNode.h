#pragma once
#include <QTreeWidgetItem>

// A node of a tree frame made from a tree statement's rows: besides its text it
// carries its whole-number value and the index of the statement that made it, and
// shows the tree frames' node pictures (one picture for every node, shared).
class TTreeNode : public QTreeWidgetItem {
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 1;
    TTreeNode(const QString& text, int value, int query);

    QVariant data(int column, int role) const override;

    int Value = 0;
    // The statement that made the node; -1 for a node a host made.
    int Query = -1;
};

// The value of any node of a tree frame: a statement node's own, else what its host
// keeps under Qt::UserRole (0 when nothing).
int NodeValue(const QTreeWidgetItem* node);
// The node as a statement node, or none.
const TTreeNode* AsTreeNode(const QTreeWidgetItem* node);
// The texts of the node and its ancestors, from the root down; none for no node.
QStringList NodeTexts(const QTreeWidgetItem* node);
