/*
 * Defines the tree item made from statement rows and the helpers that read value, type and path
 * from a tree item, accepting null as well as items of other types.
 */
#include "desktop/forms/treeframes/TreeNode.h"
#include "desktop/shell/ImageList.h"

namespace {

// Pictures 48 and 49 of the shared image list: a node as it looks, and selected.
const QIcon& NodeIcon()
{
    // Built once on the first request and shared by the nodes, so no node stores a picture of its
    // own.
    static const QIcon icon = [] {
        QIcon combined;
        for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
            combined.addPixmap(ImageList1Icon(48).pixmap(size), QIcon::Normal);
            combined.addPixmap(ImageList1Icon(49).pixmap(size), QIcon::Selected);
        }
        return combined;
    }();
    return icon;
}

} // namespace

TTreeNode::TTreeNode(const QString& text, int value, int query)
    : QTreeWidgetItem(NodeType), Value(value), Query(query)
{
    setText(0, text);
}

QVariant TTreeNode::data(int column, int role) const
{
    if (role == Qt::DecorationRole && column == 0)
        return NodeIcon();
    return QTreeWidgetItem::data(column, role);
}

const TTreeNode* AsTreeNode(const QTreeWidgetItem* node)
{
    // The type number is what makes the cast valid, so no other item class may use NodeType.
    return node && node->type() == TTreeNode::NodeType ? static_cast<const TTreeNode*>(node) : nullptr;
}

int NodeValue(const QTreeWidgetItem* node)
{
    if (const TTreeNode* made = AsTreeNode(node))
        return made->Value;
    return node ? node->data(0, Qt::UserRole).toInt() : 0;
}

QStringList NodeTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    // Climbing to the root meets the texts in reverse, so each goes in front: node C below B below
    // A gives A, B, C.
    for (; node; node = node->parent())
        texts.prepend(node->text(0));
    return texts;
}
