#pragma once
#include "core/forms/document/FormStructure.h"
#include <QLayout>
#include <QList>

// The running layout of a defined form's page: controls aligned to a side stack
// against it in the order of their positions (top ones by their top, left ones by
// their left, bottom and right ones from the far edge inwards), taking the full
// length of what is left; one aligned to the client fills the rest. Controls without
// alignment keep their own place and size and are no items of this layout.
class TAlignLayout : public QLayout {
    Q_OBJECT
public:
    explicit TAlignLayout(QWidget* parent);
    ~TAlignLayout() override;

    // Aligns the widget (a child of the layout's widget) and lays the controls out
    // at once, so that the widget's new place can be read right away. alNone takes
    // it out of the alignment.
    void SetAlign(QWidget* widget, int align);
    int AlignOf(const QWidget* widget) const;
    // The aligned control a splitter resizes: the one stacked right before it on
    // its side; none when there is none.
    QWidget* ControlBefore(const QWidget* splitter) const;
    // Lays the controls out in the widget's current area.
    void Realign();

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct TItem {
        QLayoutItem* Item;
        int Align;
    };
    // The items of one side in stacking order.
    QList<TItem> SideInOrder(int align) const;
    QList<TItem> FItems;
};
