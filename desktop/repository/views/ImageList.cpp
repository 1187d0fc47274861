/*
 * Stores pictures in order of arrival and checks the range on reading and replacing; Add returns
 * the new picture's index.
 */
#include "desktop/repository/views/ImageList.h"

QPixmap TImageList::Picture(int index) const
{
    return index >= 0 && index < FPictures.size() ? FPictures.at(index) : QPixmap();
}

int TImageList::Add(const QPixmap& picture)
{
    FPictures.append(picture);
    return int(FPictures.size()) - 1;
}

void TImageList::Replace(int index, const QPixmap& picture)
{
    if (index >= 0 && index < FPictures.size())
        FPictures[index] = picture;
}
