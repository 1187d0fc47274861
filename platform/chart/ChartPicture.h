#pragma once
// A picture property as the component text stores it: the picture class's name
// (one length byte and the name), then the picture's file bytes, with their byte
// count before them for bitmaps and JPEG pictures.
#include <QByteArray>
#include <QImage>

// The picture the data holds; a null image when it holds none.
QImage PictureFromData(const QByteArray& data);
// The data for the bytes of an image file: BMP and JPEG files as they are, any
// other picture format Qt reads as a PNG picture. Empty when the bytes are no
// picture.
QByteArray PictureDataOfFile(const QByteArray& fileBytes);
