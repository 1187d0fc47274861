#pragma once
// Code page 936 (GBK) at the edges of the program: files and fields the original
// wrote, and byte counts of formats stored in GBK. Decoding takes GB18030, the
// superset, so that no GBK text is refused.
#include <QByteArray>
#include <QString>

QString GbkToUnicode(const QByteArray& bytes);
// Characters that GBK cannot hold become "?".
QByteArray UnicodeToGbk(const QString& text);
// The length of the text in GBK bytes (a Chinese character counts 2).
qsizetype GbkByteLength(const QString& text);
// The length in UTF-8 bytes.
qsizetype Utf8ByteLength(const QString& text);
// True when the bytes are valid UTF-8 (an INI or XML file written by us).
bool IsValidUtf8(const QByteArray& bytes);
