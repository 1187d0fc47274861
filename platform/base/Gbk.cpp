/*
 * Converts text between QString and GBK bytes, with UTF-8 as the middle form on both ways. One
 * iconv loop serves both directions and replaces what it cannot convert instead of failing; the
 * byte counts and the UTF-8 check build on the same conversions.
 */
#include "platform/base/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <iconv.h>

namespace {

// iconv from glibc: always there, unlike Qt's ICU-backed codecs.
QByteArray Convert(const char* to, const char* from, const QByteArray& input, char replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out;
    out.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // iconv moves both pointers and both counts as it goes, so after an error "in" stands at
        // the first unconverted byte and the loop resumes there.
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            // Resizing may move the buffer, so the write position is kept as an offset.
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: skip one input byte (decoding) or character (encoding).
        if (outLeft < 4) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        // A nonzero replacement also means that the input is UTF-8: an emoji with lead byte 0xF0
        // skips 4 bytes and leaves one "?".
        if (replacement) {
            *outPtr++ = replacement;
            --outLeft;
            // Skip one UTF-8 character.
            size_t skip = 1;
            const unsigned char lead = static_cast<unsigned char>(*in);
            if (lead >= 0xF0)
                skip = 4;
            else if (lead >= 0xE0)
                skip = 3;
            else if (lead >= 0xC0)
                skip = 2;
            skip = std::min(skip, inLeft);
            in += skip;
            inLeft -= skip;
        } else {
            // U+FFFD in UTF-8 for a byte that is no GB18030.
            const char fffd[] = "\xEF\xBF\xBD";
            for (char c : {fffd[0], fffd[1], fffd[2]})
                *outPtr++ = c;
            outLeft -= 3;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(outPtr - out.data());
    return out;
}

} // namespace

QString GbkToUnicode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    return QString::fromUtf8(Convert("UTF-8", "GB18030", bytes, 0));
}

QByteArray UnicodeToGbk(const QString& text)
{
    if (text.isEmpty())
        return {};
    return Convert("GBK", "UTF-8", text.toUtf8(), '?');
}

qsizetype GbkByteLength(const QString& text)
{
    // A character GBK cannot hold counts 1, for its "?".
    return UnicodeToGbk(text).size();
}

qsizetype Utf8ByteLength(const QString& text)
{
    return text.toUtf8().size();
}

bool IsValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: only the conversion to QString runs it and sets the error flag.
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}
