/*
 * Splits a multipart/form-data post into text fields and uploaded files, working on the raw bytes
 * in memory. MultipartBoundary takes the boundary out of the content type, and ParseMultipartBody
 * then walks the body from delimiter to delimiter, reads the headers of each part and adds the
 * part to one of the caller's two collections. Both take header parameters apart with
 * HeaderParameter. Malformed input leaves as an EWebHttpError 400, and the parts stored before the
 * bad one are then already in the caller's collections.
 */
#include "platform/web/MultipartBody.h"
#include "platform/web/WebHttpError.h"
#include "platform/web/WebMessages.h"

namespace {

// A header block of exactly 8192 bytes still passes; the blank line that ends it is not counted.
constexpr qsizetype MaxPartHeaderBytes = 8 * 1024;

[[noreturn]] void RaiseMalformed()
{
    throw EWebHttpError(400, WebMessages::BadRequest);
}

// The value of one parameter of a header ("name" in `form-data; name="a"`), quoted or
// not; found tells whether it is there at all.
QByteArray HeaderParameter(const QByteArray& header, const QByteArray& name, bool* found)
{
    *found = false;
    qsizetype i = 0;
    while (i < header.size()) {
        qsizetype semi = header.indexOf(';', i);
        // A quoted value may hold ";": find the end of this parameter by its quotes.
        qsizetype eq = header.indexOf('=', i);
        // A piece with no "=" before the next ";" is no parameter and is skipped. In `form-data;
        // name="a"` the ";" is at 9 and the "=" at 15, so the search goes on at 10.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QByteArray key = header.mid(i, eq - i).trimmed().toLower();
        qsizetype v = eq + 1;
        while (v < header.size() && header[v] == ' ')
            ++v;
        QByteArray value;
        qsizetype next;
        if (v < header.size() && header[v] == '"') {
            qsizetype close = v + 1;
            // A backslash makes the next character literal: `a\"b` between quotes gives `a"b`, and
            // the escaped quote does not end the value.
            while (close < header.size() && header[close] != '"') {
                if (header[close] == '\\' && close + 1 < header.size())
                    ++close;
                value.append(header[close]);
                ++close;
            }
            if (close >= header.size())
                RaiseMalformed();
            next = header.indexOf(';', close);
        } else {
            next = header.indexOf(';', v);
            value = header.mid(v, (next < 0 ? header.size() : next) - v).trimmed();
        }
        if (key == name) {
            *found = true;
            return value;
        }
        if (next < 0)
            break;
        i = next + 1;
    }
    return QByteArray();
}

struct TPartHeaders {
    QByteArray Disposition;
    QByteArray ContentType;
};

TPartHeaders ReadPartHeaders(const QByteArray& block)
{
    TPartHeaders out;
    for (const QByteArray& line : block.split('\n')) {
        // Splitting at the line feed leaves the carriage return of a CRLF on the line.
        const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = trimmed.indexOf(':');
        if (colon <= 0)
            RaiseMalformed();
        const QByteArray name = trimmed.left(colon).trimmed().toLower();
        const QByteArray value = trimmed.mid(colon + 1).trimmed();
        // The name is lower-case by now; a repeated header replaces the earlier one, and other
        // headers are ignored.
        if (name == "content-disposition")
            out.Disposition = value;
        else if (name == "content-type")
            out.ContentType = value;
    }
    return out;
}

QString LastPathSegment(const QString& name)
{
    // The later of the two separators wins, so `a/b\c.txt` gives `c.txt`; with neither, both
    // searches give -1 and the name stays whole.
    const qsizetype cut = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return cut >= 0 ? name.mid(cut + 1) : name;
}

} // namespace

QByteArray MultipartBoundary(const QByteArray& contentType)
{
    const qsizetype semi = contentType.indexOf(';');
    if (contentType.left(semi < 0 ? contentType.size() : semi).trimmed().toLower() != "multipart/form-data")
        return QByteArray();
    if (semi < 0)
        return QByteArray();
    bool found = false;
    const QByteArray boundary = HeaderParameter(contentType.mid(semi + 1), "boundary", &found);
    // The length counts bytes. A missing boundary gives the same empty result as another content
    // type, whereas an unterminated quote has already raised in HeaderParameter.
    if (!found || boundary.isEmpty() || boundary.size() > 70)
        return QByteArray();
    return boundary;
}

void ParseMultipartBody(const QByteArray& body, const QByteArray& boundary, TWebFields& fields,
                        QList<TWebUploadedFile>& files)
{
    const QByteArray delimiter = "--" + boundary;
    // The line break before a delimiter belongs to the delimiter; searching for both together
    // keeps it out of the part's content.
    const QByteArray between = "\r\n" + delimiter;
    qsizetype pos = body.startsWith(delimiter) ? 0 : body.indexOf(between);
    if (pos < 0)
        RaiseMalformed();
    // Only a delimiter at the very start of the body lacks the line break, so the step past it is
    // two bytes shorter. Text before a later first delimiter is preamble and is dropped.
    pos += body.startsWith(delimiter) && pos == 0 ? delimiter.size() : between.size();
    int parts = 0;
    for (;;) {
        if (body.mid(pos, 2) == "--")
            return;  // the closing delimiter; what follows is epilogue
        // Blanks may pad the delimiter line.
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (body.mid(pos, 2) != "\r\n")
            RaiseMalformed();
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0 || headersEnd - pos > MaxPartHeaderBytes)
            RaiseMalformed();
        const TPartHeaders headers = ReadPartHeaders(body.mid(pos, headersEnd - pos));
        const qsizetype contentStart = headersEnd + 4;
        // Another delimiter has to follow each part, so a body cut off inside a part is refused
        // instead of giving a shortened file.
        const qsizetype next = body.indexOf(between, contentStart);
        if (next < 0)
            RaiseMalformed();
        if (++parts > MaxWebFields)
            throw EWebHttpError(400, WebMessages::BadRequest);
        bool hasName = false, hasFile = false;
        const QByteArray name = HeaderParameter(headers.Disposition, "name", &hasName);
        const QByteArray fileName = HeaderParameter(headers.Disposition, "filename", &hasFile);
        if (!headers.Disposition.trimmed().toLower().startsWith("form-data") || !hasName)
            RaiseMalformed();
        const QByteArray content = body.mid(contentStart, next - contentStart);
        // All three must hold: an empty file that has a name is still delivered.
        if (hasFile && fileName.isEmpty() && content.isEmpty()) {
            // A file box left empty: the browser sends the part anyway.
        } else if (hasFile) {
            files.append({QString::fromUtf8(name), LastPathSegment(QString::fromUtf8(fileName)),
                          QString::fromUtf8(headers.ContentType), content});
        } else {
            fields.Add(QString::fromUtf8(name), QString::fromUtf8(content));
        }
        pos = next + between.size();
    }
}
