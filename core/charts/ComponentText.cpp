/*
 * Converts chart components to text and back by way of a TTextObject tree, using Qt's property
 * system instead of code for each class. Going out, ToTree collects the stored properties, leaves
 * out those equal to a fresh instance's, and passes the tree to WriteComponentText. Coming in,
 * MakeComponent creates each object by class name and FillComponent sets the properties it can
 * resolve and convert. KeptProperties joins the two directions: it records the names read, in text
 * order, with the raw lines of those the model could not take, so that a later save writes them
 * again.
 */
#include "core/charts/ComponentText.h"

#include "core/charts/ComponentTextReader.h"
#include "core/charts/ComponentTextWriter.h"
#include "platform/base/Exception.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QSet>
#include <cmath>

namespace {

// How a leaf property is spelt in the text: plainly, or as the ".Strings" of a
// string list or the ".Data" of a picture.
QString TextName(const QString& path, const QMetaProperty& property)
{
    switch (property.metaType().id()) {
    case QMetaType::QStringList: return path + QStringLiteral(".Strings");
    case QMetaType::QByteArray: return path + QStringLiteral(".Data");
    default: return path;
    }
}

bool IsObjectProperty(const QMetaProperty& property)
{
    return property.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// Colours are plain ints to the property system, so the name is the one mark: it must end in
// "Color", with that case, for colour names to be written and read.
bool IsColorProperty(const QMetaProperty& property)
{
    return property.metaType().id() == QMetaType::Int && QByteArray(property.name()).endsWith("Color");
}

// One readable and writable value. Owner is the object that declares the property directly, which
// may be a part of the component, so reads and writes must go to Owner and not to the root.
struct TLeaf {
    QObject* Owner = nullptr;
    QMetaProperty Property;
    QString Name;  // as the text spells it
};

// The stored properties of the object and of its parts, in declaration order (base
// classes first); a property a subclass declares again is taken in its place.
void CollectLeaves(QObject* object, const QString& prefix, QList<TLeaf>& leaves, int depth = 0)
{
    // An unset part contributes no leaves. The depth limit ends the recursion if parts refer back
    // to each other.
    if (!object || depth > 8)
        return;
    const QMetaObject* meta = object->metaObject();
    // Starts after QObject's own properties: objectName is no leaf, since ToTree and FillComponent
    // carry it as the object's name.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // indexOfProperty finds the most derived declaration, so a base declaration that was
        // redeclared has another index and is skipped here.
        if (meta->indexOfProperty(property.name()) != i || !property.isStored())
            continue;
        const QString path = prefix + QString::fromLatin1(property.name());
        if (IsObjectProperty(property)) {
            CollectLeaves(property.read(object).value<QObject*>(), path + QLatin1Char('.'), leaves, depth + 1);
            continue;
        }
        leaves.append({object, property, TextName(path, property)});
    }
}

// ---- model to text ----------------------------------------------------------

TTextValue ToTextValue(const TLeaf& leaf, const QVariant& value)
{
    const QMetaProperty& p = leaf.Property;
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        const int n = value.toInt();
        if (e.isFlag()) {
            TTextValue set;
            set.Kind = TTextValue::Set;
            // Names every key whose bits are all set: with keys 1, 2 and 4, the value 5 names the
            // first and third. A zero key would match any value, so it is left out. A key
            // combining several bits is named beside its members, which does no harm, as reading
            // joins the names with OR.
            for (int k = 0; k < e.keyCount(); ++k)
                if (e.value(k) != 0 && (n & e.value(k)) == e.value(k))
                    set.Names.append(QString::fromLatin1(e.key(k)));
            return set;
        }
        const char* key = e.valueToKey(n);
        // A value without a key is written as a number, a form FromTextValue also accepts for
        // enums.
        return key ? TTextValue::OfIdentifier(QString::fromLatin1(key)) : TTextValue::OfNumber(TTextValue::Integer, QString::number(n));
    }
    switch (p.metaType().id()) {
    case QMetaType::Bool: return TTextValue::OfIdentifier(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    case QMetaType::Int: {
        if (IsColorProperty(p)) {
            // Just a result beginning with "cl" is written as an identifier; any other colour
            // falls through to the decimal number below.
            const QString name = ColorToString(value.toInt());
            if (name.startsWith(QLatin1String("cl")))
                return TTextValue::OfIdentifier(name);
        }
        return TTextValue::OfNumber(TTextValue::Integer, QString::number(value.toInt()));
    }
    case QMetaType::Double: return TTextValue::OfNumber(TTextValue::Float, FloatPropertyText(value.toDouble()));
    case QMetaType::QString: return TTextValue::OfString(value.toString());
    case QMetaType::QStringList: {
        TTextValue list;
        list.Kind = TTextValue::List;
        for (const QString& line : value.toStringList())
            list.Items.push_back(TTextValue::OfString(line));
        return list;
    }
    case QMetaType::QByteArray: {
        TTextValue binary;
        binary.Kind = TTextValue::Binary;
        binary.Bytes = value.toByteArray();
        return binary;
    }
    default: return TTextValue::OfString(value.toString());
    }
}

TTextObject ToTree(const TChartComponent& component)
{
    TTextObject object;
    object.Name = component.objectName();
    object.ClassName = QString::fromLatin1(component.metaObject()->className());
    // A fresh object of the same class supplies the default values. newInstance returns null when
    // the class has no invokable constructor; defaults then stays empty and every leaf counts as
    // changed.
    const std::unique_ptr<QObject> prototype(component.metaObject()->newInstance());
    QList<TLeaf> leaves, defaults;
    CollectLeaves(const_cast<TChartComponent*>(&component), QString(), leaves);
    CollectLeaves(prototype.get(), QString(), defaults);
    QSet<QString> named;
    // Properties that were in the text and were taken by the model are written again even when
    // they equal the default, so a load and save does not drop them.
    for (const TKeptProperty& kept : component.KeptProperties)
        if (kept.Known)
            named.insert(kept.Name);
    std::vector<TTextProperty>& out = object.Properties;
    QSet<QString> written;
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        const TLeaf& leaf = leaves[i];
        const QVariant value = leaf.Property.read(leaf.Owner);
        // Both lists come from the same class and are compared by position. A part that is set in
        // just one of the two objects shifts them against each other; the name check then makes a
        // mismatched leaf count as changed, so it is written rather than compared with the wrong
        // default.
        const bool changed = i >= defaults.size() || defaults[i].Name != leaf.Name
                             || defaults[i].Property.read(defaults[i].Owner) != value;
        if (!changed && !named.contains(leaf.Name))
            continue;
        out.push_back({leaf.Name, ToTextValue(leaf, value), {}});
        written.insert(leaf.Name);
    }
    // The properties the model lacks go back after the property they followed.
    int front = 0;
    const QList<TKeptProperty>& kept = component.KeptProperties;
    for (qsizetype j = 0; j < kept.size(); ++j) {
        // The check on written keeps a name that occurs twice in the list from being output twice.
        if (kept[j].Known || written.contains(kept[j].Name))
            continue;
        qsizetype at = -1;
        // Searches back for the nearest earlier name that is already in the output and inserts
        // right behind it. If the text had A, X, Y, B and the model lacks X and Y, out starts as
        // A, B; X goes behind A, then Y behind X, which gives A, X, Y, B.
        for (qsizetype k = j - 1; k >= 0 && at < 0; --k)
            for (size_t m = 0; m < out.size(); ++m)
                if (out[m].Name == kept[k].Name) {
                    at = qsizetype(m) + 1;
                    break;
                }
        // No earlier neighbour was written, so the property goes to the start, behind those placed
        // there the same way.
        if (at < 0)
            at = front++;
        // The raw lines go into the third member and the value stays empty, since the text was
        // never converted.
        TTextProperty property{kept[j].Name, {}, kept[j].Value};
        out.insert(out.begin() + at, property);
        written.insert(kept[j].Name);
    }
    if (const auto* chart = qobject_cast<const TDBChart*>(&component))
        for (const TChartSeries* series : chart->SeriesList())
            object.Children.push_back(ToTree(*series));
    return object;
}

// ---- text to model ----------------------------------------------------------

// The leaf a dotted name reaches from the component, or none.
std::optional<TLeaf> ResolveLeaf(QObject* root, const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    QObject* object = root;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray part = parts[i].toLatin1();
        const int index = object->metaObject()->indexOfProperty(part.constData());
        // One test refuses two cases: an unknown name, for which the index is -1, and a property
        // of QObject itself.
        if (index < QObject::staticMetaObject.propertyCount())
            return std::nullopt;
        const QMetaProperty property = object->metaObject()->property(index);
        const bool last = i + 1 == parts.size();
        if (IsObjectProperty(property)) {
            // A name that ends on a part, without naming one of its properties, has no value to
            // set.
            if (last)
                return std::nullopt;
            object = property.read(object).value<QObject*>();
            if (!object)
                return std::nullopt;
            continue;
        }
        const int type = property.metaType().id();
        const bool wrapped = type == QMetaType::QStringList || type == QMetaType::QByteArray;
        // TextName with an empty path gives ".Strings" or ".Data"; mid(1) drops the dot so that it
        // can be compared with the last part of the name.
        if (wrapped) {
            // "Text.Strings", "BackImage.Data": the one further part the type names.
            if (i + 2 != parts.size() || TextName(QString(), property).mid(1) != parts[i + 1])
                return std::nullopt;
            return TLeaf{object, property, name};
        }
        if (!last)
            return std::nullopt;
        return TLeaf{object, property, name};
    }
    return std::nullopt;
}

bool IsIdentifier(const TTextValue& v, const char* name)
{
    return v.Kind == TTextValue::Identifier && v.Text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

std::optional<qint64> IntegerOf(const TTextValue& v)
{
    if (v.Kind != TTextValue::Integer)
        return std::nullopt;
    QString text = v.Text;
    bool negative = false;
    // The sign is taken off first because it stands before the "$" of a hexadecimal number: "-$10"
    // becomes "$10", is read as 16 and returned as -16.
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    bool ok = false;
    const qint64 n = text.startsWith(QLatin1Char('$')) ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return negative ? -n : n;
}

std::optional<double> NumberOf(const TTextValue& v)
{
    if (v.Kind == TTextValue::Integer) {
        const auto n = IntegerOf(v);
        return n ? std::optional<double>(double(*n)) : std::nullopt;
    }
    if (v.Kind != TTextValue::Float)
        return std::nullopt;
    QString text = v.Text;
    // One type suffix letter is dropped before parsing, so "1.5s" reads as 1.5. Infinity and NaN
    // are refused below.
    if (!text.isEmpty() && QStringLiteral("sScCdD").contains(text.back()))
        text.chop(1);
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<int> EnumValueOf(const QMetaEnum& e, const QString& name)
{
    // Ignores case; if two keys differ in case alone, the first declared wins.
    for (int k = 0; k < e.keyCount(); ++k)
        if (name.compare(QLatin1String(e.key(k)), Qt::CaseInsensitive) == 0)
            return e.value(k);
    return std::nullopt;
}

// The value as the property's type takes it, or nothing when it cannot.
std::optional<QVariant> FromTextValue(const QMetaProperty& p, const TTextValue& v)
{
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        if (e.isFlag()) {
            if (v.Kind != TTextValue::Set)
                return std::nullopt;
            int flags = 0;
            for (const QString& name : v.Names) {
                // One unknown name refuses the whole set. FillComponent then keeps the original
                // text, whereas skipping the name would lose it at the next save.
                const auto value = EnumValueOf(e, name);
                if (!value)
                    return std::nullopt;
                flags |= *value;
            }
            return QVariant(flags);
        }
        if (v.Kind == TTextValue::Identifier) {
            const auto value = EnumValueOf(e, v.Text);
            return value ? std::optional<QVariant>(QVariant(*value)) : std::nullopt;
        }
        // Any number that fits an int is taken, also one that matches no key, because ToTextValue
        // writes such values as numbers.
        const auto n = IntegerOf(v);
        if (!n || *n < INT_MIN || *n > INT_MAX)
            return std::nullopt;
        return QVariant(int(*n));
    }
    switch (p.metaType().id()) {
    case QMetaType::Bool:
        if (IsIdentifier(v, "True"))
            return QVariant(true);
        if (IsIdentifier(v, "False"))
            return QVariant(false);
        return std::nullopt;
    case QMetaType::Int: {
        if (v.Kind == TTextValue::Identifier && IsColorProperty(p)) {
            const auto color = StringToColor(v.Text);
            return color ? std::optional<QVariant>(QVariant(int(*color))) : std::nullopt;
        }
        const auto n = IntegerOf(v);
        // For a colour, a number from INT_MAX + 1 to UINT_MAX is taken over bit by bit: 4278190080
        // (hex FF000000) becomes -16777216. For other int properties it is out of range and
        // refused.
        if (!n || *n < INT_MIN || *n > INT_MAX) {
            // Colours are written as unsigned numbers by some writers.
            if (n && IsColorProperty(p) && *n > INT_MAX && *n <= qint64(UINT_MAX))
                return QVariant(int(quint32(*n)));
            return std::nullopt;
        }
        return QVariant(int(*n));
    }
    case QMetaType::Double: {
        const auto d = NumberOf(v);
        return d ? std::optional<QVariant>(QVariant(*d)) : std::nullopt;
    }
    case QMetaType::QString:
        if (v.Kind != TTextValue::String)
            return std::nullopt;
        return QVariant(v.Text);
    case QMetaType::QStringList: {
        if (v.Kind != TTextValue::List)
            return std::nullopt;
        QStringList lines;
        for (const TTextValue& item : v.Items) {
            // A single item that is no string refuses the whole list, so a partial list is not
            // stored.
            if (item.Kind != TTextValue::String)
                return std::nullopt;
            lines.append(item.Text);
        }
        return QVariant(lines);
    }
    case QMetaType::QByteArray:
        if (v.Kind != TTextValue::Binary)
            return std::nullopt;
        return QVariant(v.Bytes);
    default: return std::nullopt;
    }
}

// Sets the properties in text order and records each one in KeptProperties. An unknown name or a
// value of the wrong form is no error: its lines are kept for the next save. The order of the
// records matters, as ToTree uses it to find each kept property's place.
void FillComponent(TChartComponent& component, const TTextObject& object)
{
    component.setObjectName(object.Name);
    for (const TTextProperty& property : object.Properties) {
        const std::optional<TLeaf> leaf = ResolveLeaf(&component, property.Name);
        const std::optional<QVariant> value = leaf ? FromTextValue(leaf->Property, property.Value) : std::nullopt;
        if (!value) {
            component.KeptProperties.append({property.Name, false, WriteValueLines(property.Value)});
            continue;
        }
        try {
            leaf->Property.write(leaf->Owner, *value);
        } catch (const Exception& e) {
            // A setter's exception is raised again with the place added; the line is that of the
            // component, not of the property. The last three texts go into one arg call, so a "%1"
            // inside a name or message is not taken for a placeholder.
            throw Exception(QStringLiteral("组件文本第 %1 行: 组件 [%2] 的属性 [%3] 出错: %4")
                                .arg(object.Line)
                                .arg(object.Name.isEmpty() ? object.ClassName : object.Name, property.Name, e.Message()));
        }
        component.KeptProperties.append({property.Name, true, {}});
    }
}

// Builds the component and, by recursion, its children. Its own properties are set before any
// child is added. Children are accepted just for a chart, and they must be series; everything else
// throws, and the unique_ptrs free what was built so far.
std::unique_ptr<TChartComponent> MakeComponent(const TTextObject& object)
{
    std::unique_ptr<TChartComponent> component = CreateChartComponent(object.ClassName);
    if (!component)
        throw Exception(QStringLiteral("组件文本第 %1 行: 类 [%2] 没有注册.").arg(object.Line).arg(object.ClassName));
    FillComponent(*component, object);
    auto* chart = qobject_cast<TDBChart*>(component.get());
    for (const TTextObject& child : object.Children) {
        std::unique_ptr<TChartComponent> made = MakeComponent(child);
        auto* series = qobject_cast<TChartSeries*>(made.get());
        if (!chart || !series)
            throw Exception(QStringLiteral("组件文本第 %1 行: [%2] 不能放在 [%3] 中.")
                                .arg(child.Line)
                                .arg(child.ClassName, object.ClassName));
        // The child is released after the checks have passed, then handed to the chart. Children
        // are added in text order, which the layer ids of a chart document depend on.
        made.release();
        chart->AddSeries(series);
    }
    return component;
}

} // namespace

QString FloatPropertyText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Outside this range the number is written with an exponent: 18 decimals would show a value
    // below 1e-18 as zero, and from 1e16 on the 16 digits no longer reach the decimal point.
    if (value != 0 && (std::abs(value) >= 1e16 || std::abs(value) < 1e-18))
        return QString::number(value, 'E', 15).replace(QLatin1String("E+"), QLatin1String("E+"));
    // 16 significant digits, then zeros to 18 decimals.
    const QString e = QString::number(value, 'e', 15);  // "-1.234567890123457e+02"
    const bool negative = e.startsWith(QLatin1Char('-'));
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    QString digits = e.mid(negative ? 1 : 0, at - (negative ? 1 : 0)).remove(QLatin1Char('.'));
    const int exponent = e.mid(at + 1).toInt();
    QString whole, fraction;
    // Places the decimal point by hand in the 16 digits. 123.5 has digits 1235000000000000 and
    // exponent 2, so whole is "123" and the fraction starts with "5". 0.05 has exponent -2, so one
    // zero goes before the digits and the result starts with "0.05".
    if (exponent >= 0) {
        digits = digits.leftJustified(exponent + 1, QLatin1Char('0'));
        whole = digits.left(exponent + 1);
        fraction = digits.mid(exponent + 1);
    } else {
        whole = QStringLiteral("0");
        fraction = QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    // Decimals beyond the 18th are cut off, not rounded.
    fraction = fraction.leftJustified(18, QLatin1Char('0')).left(18);
    // A result made up of zeros loses its minus sign, so negative zero is written like zero.
    const bool zero = whole.count(QLatin1Char('0')) == whole.size() && fraction.count(QLatin1Char('0')) == fraction.size();
    return (negative && !zero ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + fraction;
}

QString ComponentToText(const TChartComponent& component)
{
    return WriteComponentText(ToTree(component));
}

std::unique_ptr<TChartComponent> ComponentFromText(const QString& text, const TComponentTextLimits& limits)
{
    // The whole text is parsed, under the limits, before the first component is created.
    return MakeComponent(ReadComponentText(text, limits));
}
