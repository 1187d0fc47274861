/*
 * Calls a function of a shared library whose signature is chosen at run time from a document's
 * argument list. RunLibraryCall asks the policy, classifies the list, loads the library and passes
 * the function's address on. CallLibraryFunction converts the arguments, casts the address to the
 * signature of the shape and returns the results as named entries. Everything that can be refused
 * beforehand raises before the function runs, and the buffer's guard is checked before any result
 * is given out.
 */
#include "core/query/librarycalls/LibraryCall.h"
#include "core/query/librarycalls/LibraryCallPolicy.h"
#include "core/query/librarycalls/SharedLibrary.h"
#include "core/common/ParamList.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QLoggingCategory>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcLibraryCalls, "qm.librarycalls")

namespace {

constexpr int GuardSize = 64;
// The filler is not zero, so a terminator written one byte too far shows up as well.
constexpr unsigned char GuardByte = 0xA5;

qint32 IntegerArgument(const QString& text)
{
    bool ok = false;
    // Only decimal text within 32 bits reads: "0x10" and "2147483648" both raise.
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(text));
    return value;
}

// The longest start of bytes that fits `limit` without splitting a double-byte
// character.
QByteArray CutGbk(const QByteArray& bytes, qsizetype limit)
{
    qsizetype end = 0;
    while (end < bytes.size()) {
        // In code page 936 a byte from 0x81 up leads a two-byte character. One letter and two such
        // characters make 5 bytes; with a limit of 4 the cut falls after 3.
        const qsizetype step = static_cast<unsigned char>(bytes.at(end)) >= 0x81 ? 2 : 1;
        if (end + step > limit)
            break;
        end += step;
    }
    return bytes.left(end);
}

// The 255-byte buffer with guard bytes behind it.
class TGuardedBuffer {
public:
    explicit TGuardedBuffer(const QString& initial)
        : FBytes(LibraryBufferSize + GuardSize, char(GuardByte))
    {
        // The limit leaves room for the terminator, so at most 254 bytes of text go in.
        const QByteArray text = CutGbk(UnicodeToGbk(initial), LibraryBufferSize - 1);
        std::memcpy(FBytes.data(), text.constData(), size_t(text.size()));
        FBytes[size_t(text.size())] = '\0';
        FAddress = FBytes.data();
    }
    // The function receives the address of a pointer to the buffer. GuardIntact and Text read
    // FBytes itself, so a different pointer stored there by the function is not followed.
    char** Argument() { return &FAddress; }
    bool GuardIntact() const
    {
        for (size_t i = LibraryBufferSize; i < FBytes.size(); ++i)
            if (static_cast<unsigned char>(FBytes[i]) != GuardByte)
                return false;
        return true;
    }
    // The text the function left in the buffer; without a terminator the last byte
    // is taken as one.
    QString Text() const
    {
        const size_t length = strnlen(FBytes.data(), LibraryBufferSize - 1);
        // Cutting at the text's own length drops a lead byte left alone at the end.
        return GbkToUnicode(CutGbk(QByteArray(FBytes.data(), qsizetype(length)), qsizetype(length)));
    }

private:
    std::vector<char> FBytes;
    // Points into FBytes, so a copied object would still refer to the buffer of the first.
    char* FAddress = nullptr;
};

} // namespace

QList<TLibraryCallEntry> CallLibraryFunction(void* address, const TCallPrototype& prototype, const QString& resultName,
                                             const QString& function)
{
    using I = std::int32_t;
    using S = const char*;
    using B = char**;
    std::vector<I> ints;
    std::vector<QByteArray> texts;
    std::unique_ptr<TGuardedBuffer> buffer;
    // Arguments are gathered by kind, each kind in call order. For shape 11 texts holds items 2
    // and 3, and ints holds items 4 and 6.
    for (int i = 0; i < prototype.Kinds.size(); ++i) {
        switch (prototype.Kinds.at(i)) {
        case TArgKind::Integer:
            ints.push_back(IntegerArgument(prototype.Values.at(i)));
            break;
        case TArgKind::Text:
            texts.push_back(UnicodeToGbk(prototype.Values.at(i)));
            break;
        case TArgKind::Buffer:
            buffer = std::make_unique<TGuardedBuffer>(prototype.Values.at(i));
            break;
        }
    }
    // The pointers hold through the call because texts keeps the bytes alive.
    const auto text = [&texts](size_t i) -> S { return texts.at(i).constData(); };
    I number = 0;
    QString returnedText;
    // The address carries no type, so each cast has to agree with the kinds and order that
    // ClassifyCallPrototype sets for its shape.
    switch (prototype.Shape) {
    case 1: reinterpret_cast<void (*)()>(address)(); break;
    case 2: reinterpret_cast<void (*)(I)>(address)(ints.at(0)); break;
    case 3: reinterpret_cast<void (*)(S)>(address)(text(0)); break;
    case 4: reinterpret_cast<void (*)(S, I)>(address)(text(0), ints.at(0)); break;
    case 5: {
        const S result = reinterpret_cast<S (*)()>(address)();
        // The text is copied while the library is still loaded; a null pointer gives an empty
        // text, and the pointer is not freed here.
        returnedText = result ? GbkToUnicode(QByteArray(result)) : QString();
        break;
    }
    case 6: number = reinterpret_cast<I (*)()>(address)(); break;
    case 7: number = reinterpret_cast<I (*)(B, I)>(address)(buffer->Argument(), ints.at(0)); break;
    case 8: number = reinterpret_cast<I (*)(S, S)>(address)(text(0), text(1)); break;
    case 12: number = reinterpret_cast<I (*)(I, I)>(address)(ints.at(0), ints.at(1)); break;
    case 9: number = reinterpret_cast<I (*)(S, B, I)>(address)(text(0), buffer->Argument(), ints.at(0)); break;
    case 10:
        number = reinterpret_cast<I (*)(S, S, B, I)>(address)(text(0), text(1), buffer->Argument(), ints.at(0));
        break;
    case 11:
        number = reinterpret_cast<I (*)(S, S, I, B, I)>(address)(text(0), text(1), ints.at(0), buffer->Argument(),
                                                                  ints.at(1));
        break;
    default:
        throw Exception(UnsupportedPrototypeMessage(prototype.Values.join(QLatin1Char(','))));
    }
    // After an overrun neither the number nor the buffer's text is returned.
    if (buffer && !buffer->GuardIntact())
        throw Exception(QStringLiteral("函数[%1]写出了%2字节的缓冲区.").arg(function).arg(LibraryBufferSize));
    QList<TLibraryCallEntry> entries;
    // Shapes 1 to 4 match neither branch and have no buffer, so their list stays empty.
    if (prototype.ReturnsText())
        entries.append({resultName, returnedText, ParamType::String});
    else if (prototype.ReturnsInteger())
        entries.append({resultName, QString::number(number), ParamType::Integer});
    if (buffer)
        entries.append({prototype.BufferName, buffer->Text(), ParamType::String});
    return entries;
}

QList<TLibraryCallEntry> RunLibraryCall(const TLibraryCallPolicy& policy, const QString& resultName,
                                        const QString& library, const QString& function, const QString& nameList,
                                        const QString& valueList, TLibraryCallRun run)
{
    // Built from nameList, so this description shows the list before its last macro expansion.
    const QString call = library + QLatin1Char('|') + function + QLatin1Char('(') + nameList + QLatin1Char(')');
    try {
        // The policy comes first: a call it refuses by raising is neither classified nor loaded.
        const QString file = policy.CheckedLibraryFile(library, function, run);
        const TCallPrototype prototype = ClassifyCallPrototype(nameList, valueList);
        // Raised before loading, so a list without a shape runs none of the library's code.
        if (prototype.Shape == 0)
            throw Exception(UnsupportedPrototypeMessage(nameList));
        // Has to live through the call, as its end unloads the library; by then the results are
        // copies of their own.
        const TSharedLibrary loaded(file, library);
        void* address = loaded.Function(function);
        qCInfo(lcLibraryCalls).noquote() << "call" << call << "shape" << prototype.Shape << "from" << file;
        return CallLibraryFunction(address, prototype, resultName, function);
    } catch (const Exception& e) {
        // Logs the failure and passes the same exception on to the caller.
        qCWarning(lcLibraryCalls).noquote() << "refused or failed" << call << ":" << e.Message();
        throw;
    }
}
