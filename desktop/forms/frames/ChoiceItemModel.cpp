/*
 * Serves a list of texts with codes to Qt's item views and finds an item by its text.
 */
#include "desktop/forms/frames/ChoiceItemModel.h"

void TChoiceItemModel::SetItems(TStringItems items)
{
    beginResetModel();
    FItems = std::move(items);
    endResetModel();
}

int TChoiceItemModel::IndexOfText(const QString& text) const
{
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems.at(i).Text.compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int TChoiceItemModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, which would be an item, has no rows.
    return parent.isValid() ? 0 : int(FItems.size());
}

QVariant TChoiceItemModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before a shorter refill can point past the end.
    if (!index.isValid() || index.row() >= FItems.size())
        return {};
    const TStringItem& item = FItems.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return item.Text;
    if (role == Qt::UserRole)
        return item.Object;
    return {};
}
