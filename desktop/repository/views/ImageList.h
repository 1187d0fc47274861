#pragma once
#include <QIcon>
#include <QList>
#include <QPixmap>

// Pictures of one size addressed by index, as list rows and column headers use
// them. An index out of range gives no picture.
class TImageList {
public:
    explicit TImageList(int size) : FSize(size) {}

    int Size() const { return FSize; }
    int Count() const { return int(FPictures.size()); }
    QPixmap Picture(int index) const;
    int Add(const QPixmap& picture);
    void Replace(int index, const QPixmap& picture);

private:
    int FSize;
    QList<QPixmap> FPictures;
};
