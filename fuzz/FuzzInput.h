#pragma once
// Turns a fuzzer's bytes into texts: the first byte chooses how the rest is read
// (UTF-8, or raw UTF-16 so that lone surrogates and NUL get in too), and the text is
// cut into parts at U+0001.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

struct TFuzzInput {
    std::uint8_t Mode = 0;
    QStringList Parts;

    TFuzzInput(const std::uint8_t* data, std::size_t size)
    {
        if (size == 0)
            return;
        Mode = data[0];
        const char* rest = reinterpret_cast<const char*>(data + 1);
        const qsizetype length = qsizetype(size - 1);
        const QString text = (Mode & 1) ? QString::fromUtf16(reinterpret_cast<const char16_t*>(rest), length / 2)
                                        : QString::fromUtf8(rest, length);
        Parts = text.split(QChar(1));
    }

    QString Part(qsizetype i) const { return Parts.value(i); }
};
