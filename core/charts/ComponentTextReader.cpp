/*
 * Turns component text into a tree of objects, properties and values in one pass from left to
 * right, by recursive descent. ReadComponentText checks the length and hands the text to a parser
 * made for that one call, whose methods share the position, the line, the depth and the object
 * count. Objects read properties and nested objects, properties read values, and lists and
 * collections lead back to values, with Enter bounding that recursion. The first character of a
 * value decides its kind. The first error throws, so no partial tree is returned.
 */
#include "core/charts/ComponentTextReader.h"

#include "platform/base/Exception.h"

#include <cctype>

namespace {

// FPos, FLine and FObjects only grow and are not reset, so a parser serves a single ReadRoot call.
class TTextParser {
public:
    TTextParser(const QString& text, const TComponentTextLimits& limits) : FText(text), FLimits(limits) {}

    TTextObject ReadRoot()
    {
        SkipBlanks();
        TTextObject root = ReadObject();
        SkipBlanks();
        // The text holds exactly one root object; a second block after its end is an error, not a
        // sibling.
        if (FPos < FText.size())
            Fail(QStringLiteral("组件的 end 之后还有内容"));
        return root;
    }

private:
    // Being noreturn, it lets methods that return a value end in Fail without a return. The line
    // is where reading stands now, which can be below the start of the construct that failed.
    [[noreturn]] void Fail(const QString& what) const
    {
        throw Exception(QStringLiteral("组件文本第 %1 行出错: %2.").arg(FLine).arg(what));
    }

    // Gives a null QChar at the end, which is no letter, digit or bracket, so callers can compare
    // without a bounds check. AtEnd is what tells the end from a wrong character.
    QChar Peek() const { return FPos < FText.size() ? FText.at(FPos) : QChar(); }
    bool AtEnd() const { return FPos >= FText.size(); }

    // The one place that moves past line breaks, and so the one that counts lines. A method that
    // consumed a break by itself would make later error messages name the wrong line.
    void SkipBlanks()
    {
        while (FPos < FText.size()) {
            const QChar ch = FText.at(FPos);
            if (ch == QLatin1Char('\n'))
                ++FLine;
            else if (ch == QLatin1Char('\r')) {
                // In a CR LF pair the LF does the counting, so the pair is one line; a CR on its
                // own counts as one.
                if (FPos + 1 >= FText.size() || FText.at(FPos + 1) != QLatin1Char('\n'))
                    ++FLine;
            } else if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t'))
                return;
            ++FPos;
        }
    }

    static bool IsIdentStart(QChar ch) { return ch.isLetter() || ch == QLatin1Char('_'); }
    static bool IsIdentChar(QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); }

    // Letters of any script are accepted. A dot is not part of an identifier, so dotted names are
    // put together by the callers.
    QString ReadIdentifier(const char* what)
    {
        SkipBlanks();
        if (!IsIdentStart(Peek()))
            Fail(QStringLiteral("这里应是%1").arg(QString::fromUtf8(what)));
        const qsizetype start = FPos;
        while (FPos < FText.size() && IsIdentChar(FText.at(FPos)))
            ++FPos;
        return FText.mid(start, FPos - start);
    }

    // The next word, without moving past it.
    QString PeekWord()
    {
        // The blanks are consumed even though the word is not. FPos therefore stands on the word's
        // first letter, and callers can step over "end" by adding 3.
        SkipBlanks();
        qsizetype p = FPos;
        if (p >= FText.size() || !IsIdentStart(FText.at(p)))
            return QString();
        while (p < FText.size() && IsIdentChar(FText.at(p)))
            ++p;
        return FText.mid(FPos, p - FPos);
    }

    void Expect(QChar ch)
    {
        SkipBlanks();
        if (Peek() != ch)
            Fail(QStringLiteral("这里应是 \"%1\"").arg(ch));
        ++FPos;
    }

    // Called for each object, list and collection, so every recursive path passes here: with
    // MaxDepth 32 the 33rd level fails. Each caller lowers FDepth again when its block closes.
    // After a failure it stays raised, which does no harm because the exception ends the parser's
    // use.
    void Enter()
    {
        if (++FDepth > FLimits.MaxDepth)
            Fail(QStringLiteral("嵌套超过 %1 层").arg(FLimits.MaxDepth));
    }

    static bool IsObjectWord(const QString& word)
    {
        return word.compare(QLatin1String("object"), Qt::CaseInsensitive) == 0
               || word.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0
               || word.compare(QLatin1String("inline"), Qt::CaseInsensitive) == 0;
    }

    TTextObject ReadObject()
    {
        Enter();
        // Counts blocks over the whole text and is never lowered, so many siblings reach this
        // limit without any deep nesting.
        if (++FObjects > FLimits.MaxObjects)
            Fail(QStringLiteral("组件超过 %1 个").arg(FLimits.MaxObjects));
        TTextObject object;
        SkipBlanks();
        // Taken after the blanks, so that it is the keyword's line and not the end of the line
        // before.
        object.Line = FLine;
        const QString keyword = ReadIdentifier("object");
        if (!IsObjectWord(keyword))
            Fail(QStringLiteral("这里应是 object"));
        object.Keyword = keyword.toLower();
        // Whether this is the name or the class is known only after the next character: "object A:
        // TB" has both, "object TB" has just a class and leaves Name empty.
        const QString first = ReadIdentifier("组件名或类名");
        SkipBlanks();
        if (Peek() == QLatin1Char(':')) {
            ++FPos;
            object.Name = first;
            object.ClassName = ReadIdentifier("类名");
        } else {
            object.ClassName = first;
        }
        SkipBlanks();
        if (Peek() == QLatin1Char('[')) {  // a creation order; the order of the blocks says the same
            ++FPos;
            ReadNumberText();
            Expect(QLatin1Char(']'));
        }
        for (;;) {
            // The whole word is compared, so a property called EndValue does not close the block.
            // The words end, object, inherited and inline cannot start a property here. Properties
            // and child objects may be mixed in the text, but the tree keeps them in two lists,
            // each in its own order.
            const QString word = PeekWord();
            if (word.isEmpty())
                Fail(AtEnd() ? QStringLiteral("缺少 end") : QStringLiteral("这里应是属性名"));
            if (word.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
                FPos += 3;
                break;
            }
            if (IsObjectWord(word)) {
                object.Children.push_back(ReadObject());
                continue;
            }
            object.Properties.push_back(ReadProperty());
        }
        --FDepth;
        return object;
    }

    TTextProperty ReadProperty()
    {
        TTextProperty property;
        property.Name = ReadIdentifier("属性名");
        // Blanks are allowed on both sides of a dot and dropped: "Title . Font" gives
        // "Title.Font".
        for (;;) {
            SkipBlanks();
            if (Peek() != QLatin1Char('.'))
                break;
            ++FPos;
            property.Name += QLatin1Char('.') + ReadIdentifier("属性名");
        }
        Expect(QLatin1Char('='));
        property.Value = ReadValue();
        return property;
    }

    // Reads only the sign and the integer digits, or the sign, "$" and hexadecimal digits. It is
    // used directly for indexes and set members, and as the first step of ReadNumber.
    QString ReadNumberText()
    {
        SkipBlanks();
        const qsizetype start = FPos;
        if (Peek() == QLatin1Char('-') || Peek() == QLatin1Char('+'))
            ++FPos;
        if (Peek() == QLatin1Char('$')) {
            ++FPos;
            const qsizetype digits = FPos;
            // isxdigit is defined only for values of an unsigned char, so other characters are
            // turned into 0, which is no digit.
            while (FPos < FText.size() && isxdigit(FText.at(FPos).unicode() < 128 ? FText.at(FPos).toLatin1() : 0))
                ++FPos;
            if (FPos == digits)
                Fail(QStringLiteral("无效的数值"));
            return FText.mid(start, FPos - start);
        }
        const qsizetype digits = FPos;
        // isDigit also accepts digits of other scripts, hence the limit to ASCII.
        while (FPos < FText.size() && FText.at(FPos).isDigit() && FText.at(FPos).unicode() < 128)
            ++FPos;
        if (FPos == digits)
            Fail(QStringLiteral("无效的数值"));
        return FText.mid(start, FPos - start);
    }

    // Checks the form but converts nothing: the result is the text as written, so "1.50" keeps its
    // last zero.
    TTextValue ReadNumber()
    {
        const qsizetype start = FPos;
        QString text = ReadNumberText();
        // Returns before the exponent and kind letters are tried, because E, C and D are
        // hexadecimal digits here: "$1E5" is one integer.
        if (text.contains(QLatin1Char('$')))
            return TTextValue::OfNumber(TTextValue::Integer, text);
        bool isFloat = false;
        const auto digits = [this] {
            const qsizetype from = FPos;
            while (FPos < FText.size() && FText.at(FPos).isDigit() && FText.at(FPos).unicode() < 128)
                ++FPos;
            return FPos > from;
        };
        // Digits after the dot are optional, so "1." is a Float; after an exponent letter they are
        // required.
        if (Peek() == QLatin1Char('.')) {
            ++FPos;
            digits();
            isFloat = true;
        }
        if (Peek() == QLatin1Char('e') || Peek() == QLatin1Char('E')) {
            ++FPos;
            if (Peek() == QLatin1Char('+') || Peek() == QLatin1Char('-'))
                ++FPos;
            if (!digits())
                Fail(QStringLiteral("无效的数值"));
            isFloat = true;
        }
        const QChar kind = Peek().toLower();
        if (kind == QLatin1Char('s') || kind == QLatin1Char('c') || kind == QLatin1Char('d')) {
            ++FPos;
            isFloat = true;
        }
        // A number must not run into a word. In "12cm" the c is taken as the kind letter and the m
        // fails here.
        if (FPos < FText.size() && IsIdentChar(FText.at(FPos)))
            Fail(QStringLiteral("无效的数值"));
        return TTextValue::OfNumber(isFloat ? TTextValue::Float : TTextValue::Integer, FText.mid(start, FPos - start).trimmed());
    }

    // One string: quoted parts and #nnn characters next to each other, and parts
    // joined by "+".
    QString ReadString()
    {
        QString result;
        for (;;) {
            for (;;) {
                const QChar ch = Peek();
                if (ch == QLatin1Char('\'')) {
                    ++FPos;
                    for (;;) {
                        // A quoted part ends on the line it starts on; longer strings use "+".
                        if (AtEnd() || FText.at(FPos) == QLatin1Char('\n') || FText.at(FPos) == QLatin1Char('\r'))
                            Fail(QStringLiteral("字符串没有结束"));
                        const QChar c = FText.at(FPos++);
                        if (c == QLatin1Char('\'')) {
                            // Two apostrophes inside quotes stand for one: 'It''s' gives It's.
                            if (Peek() == QLatin1Char('\'')) {
                                ++FPos;
                                result += c;
                                continue;
                            }
                            break;
                        }
                        result += c;
                    }
                } else if (ch == QLatin1Char('#')) {
                    ++FPos;
                    bool hex = false;
                    if (Peek() == QLatin1Char('$')) {
                        hex = true;
                        ++FPos;
                    }
                    const qsizetype from = FPos;
                    // At most 8 digits, which fit into 32 bits in either base, so toUInt cannot
                    // overflow.
                    while (FPos < FText.size() && FPos - from < 8
                           && (hex ? isxdigit(FText.at(FPos).unicode() < 128 ? FText.at(FPos).toLatin1() : 0)
                                   : (FText.at(FPos).isDigit() && FText.at(FPos).unicode() < 128)))
                        ++FPos;
                    bool ok = false;
                    const uint code = FText.mid(from, FPos - from).toUInt(&ok, hex ? 16 : 10);
                    // ok is false when no digit follows "#". Surrogate values are refused because
                    // they are not characters by themselves.
                    if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                        Fail(QStringLiteral("无效的字符编码"));
                    const char32_t c32 = char32_t(code);
                    result += QString::fromUcs4(&c32, 1);
                } else {
                    break;
                }
            }
            // Skips line breaks too, so a "+" at the end of a line joins the string on the next.
            // Without a "+" the string ends, and in a list 'a' 'b' is two values.
            SkipBlanks();
            if (Peek() != QLatin1Char('+'))
                return result;
            ++FPos;
            SkipBlanks();
            if (Peek() != QLatin1Char('\'') && Peek() != QLatin1Char('#'))
                Fail(QStringLiteral("\"+\" 之后应是字符串"));
        }
    }

    TTextValue ReadValue()
    {
        SkipBlanks();
        const QChar ch = Peek();
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('#'))
            return TTextValue::OfString(ReadString());
        if (ch == QLatin1Char('-') || ch == QLatin1Char('+') || ch == QLatin1Char('$') || (ch.isDigit() && ch.unicode() < 128))
            return ReadNumber();
        if (ch == QLatin1Char('[')) {
            ++FPos;
            TTextValue set;
            set.Kind = TTextValue::Set;
            SkipBlanks();
            if (Peek() == QLatin1Char(']')) {
                ++FPos;
                return set;
            }
            for (;;) {
                SkipBlanks();
                // Members keep their order and duplicates. After a comma a member must follow, so
                // "[a, ]" fails in ReadNumberText.
                set.Names.append(IsIdentStart(Peek()) ? ReadIdentifier("集合成员") : ReadNumberText());
                SkipBlanks();
                if (Peek() == QLatin1Char(']')) {
                    ++FPos;
                    return set;
                }
                Expect(QLatin1Char(','));
            }
        }
        if (ch == QLatin1Char('{')) {
            ++FPos;
            TTextValue binary;
            binary.Kind = TTextValue::Binary;
            QByteArray hex;
            for (;;) {
                SkipBlanks();
                if (AtEnd())
                    Fail(QStringLiteral("缺少 \"}\""));
                const QChar c = FText.at(FPos++);
                if (c == QLatin1Char('}'))
                    break;
                // fromHex passes over invalid characters silently, so they have to be refused
                // before it is called.
                if (c.unicode() >= 128 || !isxdigit(c.toLatin1()))
                    Fail(QStringLiteral("二进制数据中有无效的字符"));
                hex.append(c.toLatin1());
            }
            // Checked over all lines together, since a byte's two digits may be separated by
            // blanks: "{0A F}" has three digits and fails.
            if (hex.size() % 2 != 0)
                Fail(QStringLiteral("二进制数据的长度无效"));
            binary.Bytes = QByteArray::fromHex(hex);
            return binary;
        }
        if (ch == QLatin1Char('(')) {
            ++FPos;
            Enter();
            TTextValue list;
            list.Kind = TTextValue::List;
            for (;;) {
                SkipBlanks();
                if (Peek() == QLatin1Char(')')) {
                    ++FPos;
                    break;
                }
                if (AtEnd())
                    Fail(QStringLiteral("缺少 \")\""));
                // Items are separated by blanks alone: (1 2) gives two values.
                list.Items.push_back(ReadValue());
            }
            --FDepth;
            return list;
        }
        if (ch == QLatin1Char('<')) {
            ++FPos;
            Enter();
            TTextValue collection;
            collection.Kind = TTextValue::Collection;
            for (;;) {
                SkipBlanks();
                if (Peek() == QLatin1Char('>')) {
                    ++FPos;
                    break;
                }
                const QString item = ReadIdentifier("item");
                if (item.compare(QLatin1String("item"), Qt::CaseInsensitive) != 0)
                    Fail(QStringLiteral("这里应是 item"));
                SkipBlanks();
                if (Peek() == QLatin1Char('[')) {
                    ++FPos;
                    ReadNumberText();
                    Expect(QLatin1Char(']'));
                }
                std::vector<TTextProperty> properties;
                for (;;) {
                    // Only "end" is special inside an item; there are no child objects here, so
                    // the word object would be read as a property name.
                    const QString word = PeekWord();
                    if (word.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
                        FPos += 3;
                        break;
                    }
                    if (word.isEmpty())
                        Fail(AtEnd() ? QStringLiteral("缺少 end") : QStringLiteral("这里应是属性名"));
                    properties.push_back(ReadProperty());
                }
                collection.CollectionItems.push_back(std::move(properties));
            }
            --FDepth;
            return collection;
        }
        if (IsIdentStart(ch)) {
            QString name = ReadIdentifier("值");
            // A reference to a component of another owner: "Form1.Query1".
            while (Peek() == QLatin1Char('.')) {
                // The dot must follow directly, as no blanks are skipped before it.
                ++FPos;
                name += QLatin1Char('.') + ReadIdentifier("组件名");
            }
            return TTextValue::OfIdentifier(name);
        }
        Fail(AtEnd() ? QStringLiteral("缺少属性值") : QStringLiteral("无效的属性值"));
    }

    // References, not copies: the text and the limits must outlive the parser.
    const QString& FText;
    const TComponentTextLimits& FLimits;
    qsizetype FPos = 0;
    int FLine = 1;
    int FDepth = 0;
    int FObjects = 0;
};

} // namespace

TTextObject ReadComponentText(const QString& text, const TComponentTextLimits& limits)
{
    // Checked before parsing, so that an oversized text costs no tree. The size counts UTF-16
    // units.
    if (text.size() > limits.MaxLength)
        throw Exception(QStringLiteral("组件文本太大(超过 %1 个字符).").arg(limits.MaxLength));
    return TTextParser(text, limits).ReadRoot();
}
