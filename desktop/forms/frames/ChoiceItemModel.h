#pragma once
#include "core/common/ParamList.h"
#include <QAbstractListModel>

// The items of a choice list: each a shown text with its code (Qt::UserRole). One
// reset fills any number of items, so a list of tens of thousands appears at once.
class TChoiceItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetItems(TStringItems items);
    const TStringItems& Items() const { return FItems; }
    // The first item whose text equals text without regard to case, or -1.
    int IndexOfText(const QString& text) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    TStringItems FItems;
};
