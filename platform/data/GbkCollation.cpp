/*
 * Orders UTF-8 texts by the GBK codes of their characters and offers that order to SQLite as a
 * collation. Registration installs a hook that SQLite runs for each connection opened afterwards;
 * the hook adds the collation, whose callback ends in CompareGbk. The comparison walks both texts
 * in step and looks up non-ASCII characters in a table built once, on first need.
 */
#include "platform/data/GbkCollation.h"
#include <QList>
#include <iconv.h>
#include <mutex>
#include <sqlite3.h>

namespace {

// Per BMP code point its GBK bytes as one number (a single byte in the high byte,
// so that it sorts below every two-byte code, as its byte does), or above 0xFFFF for
// characters GBK lacks.
const QList<quint32>& GbkKeys()
{
    static const QList<quint32> keys = [] {
        QList<quint32> table(0x10000);
        iconv_t cd = iconv_open("GBK", "UTF-32LE");
        for (quint32 cp = 0; cp < 0x10000; ++cp) {
            // The default stays for surrogates, for characters that fail to convert, and for the
            // whole table when iconv has no GBK converter; order is then by code point.
            table[cp] = 0x10000 + cp;
            if (cd == iconv_t(-1) || (cp >= 0xD800 && cp < 0xE000))
                continue;
            char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), 0, 0};
            char out[4] = {};
            char* inPtr = in;
            char* outPtr = out;
            size_t inLeft = 4, outLeft = 4;
            // Returns the converter to its initial state, so a failed character cannot affect the
            // next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
                continue;
            const size_t n = 4 - outLeft;
            // The quint8 casts keep bytes from 0x80 up from being sign-extended.
            if (n == 1)
                table[cp] = quint32(quint8(out[0])) << 8;
            else if (n == 2)
                table[cp] = quint32(quint8(out[0])) << 8 | quint8(out[1]);
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
        return table;
    }();
    return keys;
}

// The next code point of UTF-8 text (malformed bytes stand for themselves).
quint32 NextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char lead = *p++;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // A stray continuation byte or a sequence cut off by the end consumes one byte only, so the
    // walk always advances and never reads past `end`.
    if (extra == 0 || end - p < extra)
        return lead;
    // Keeps the lead byte's payload bits: E4 B8 AD starts with 4 and grows to 0x4E2D.
    quint32 cp = lead & (0x3F >> extra);
    while (extra-- > 0)
        cp = cp << 6 | (*p++ & 0x3F);
    return cp;
}

quint32 KeyOf(quint32 cp, const QList<quint32>& keys)
{
    // Beyond the BMP keys start at 0x20000, above every key in the table.
    if (cp < 0x80)
        return cp << 8;
    return cp < 0x10000 ? keys.at(cp) : 0x10000 + cp;
}

int Collate(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return CompareGbk(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

int InstallOn(sqlite3* db, char**, const struct sqlite3_api_routines*)
{
    sqlite3_create_collation(db, "GBK", SQLITE_UTF8, nullptr, Collate);
    return SQLITE_OK;
}

} // namespace

int CompareGbk(const char* a, int lengthA, const char* b, int lengthB)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    const auto* endA = pa + lengthA;
    const auto* endB = pb + lengthB;
    const QList<quint32>* keys = nullptr;
    while (pa < endA && pb < endB) {
        // Plain bytes order just as their keys would, so pure ASCII texts never build the table.
        if (*pa < 0x80 && *pb < 0x80) {
            if (*pa != *pb)
                return *pa < *pb ? -1 : 1;
            ++pa;
            ++pb;
            continue;
        }
        if (!keys)
            keys = &GbkKeys();
        const quint32 ka = KeyOf(NextCodePoint(pa, endA), *keys);
        const quint32 kb = KeyOf(NextCodePoint(pb, endB), *keys);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    // With all shared characters equal, the text that has some left sorts after its prefix.
    if (pa < endA)
        return 1;
    return pb < endB ? -1 : 0;
}

void RegisterGbkCollation()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&InstallOn)); });
}

QString GbkCollationClause()
{
    return QStringLiteral("COLLATE GBK");
}
