#include "platform/data/FilterExpression.h"
#include "platform/base/Exception.h"

#include <optional>

// A comparison is prepared once, when the filter is set: a constant compared with a
// field is brought to the field's kind (a number, a moment, a text) and a like
// pattern is folded for the case option, so that testing a row only reads its values.
struct TFilterExpression::TNode {
    enum Kind { Or, And, Not, Cmp, Like, IsNull, Field, Const } K;
    enum Op { Eq, Ne, Lt, Gt, Le, Ge } O = Eq;
    std::unique_ptr<TNode> L, R;
    TFieldRef F{-1, ftUnknown};
    QVariant V;
    bool Negate = false;

    // Prepared field-against-constant comparison.
    enum Domain { Generic, Number, Moment, Text, Never } D = Generic;
    bool FieldLeft = true;  // the field stands left of the operator
    double Num = 0;
    QDateTime When;
    QString Str;
    bool Prefix = false;  // partial compare: the text ends in "*"
};

namespace {
using TNode = TFilterExpression::TNode;

struct TToken {
    enum Kind { End, Name, Str, Num, Op, LParen, RParen } K = End;
    QString Text;
};

class TParser {
public:
    TParser(const QString& text, std::function<TFilterExpression::TFieldRef(const QString&)> resolve)
        : S(text), Resolve(std::move(resolve)) { Advance(); }

    std::unique_ptr<TNode> Parse()
    {
        auto n = ParseOr();
        if (Tok.K != TToken::End)
            Fail(QStringLiteral("多余的内容 [%1]").arg(Tok.Text));
        return n;
    }

private:
    [[noreturn]] void Fail(const QString& why)
    {
        throw Exception(QStringLiteral("筛选条件 [%1] 无效: %2.").arg(S, why));
    }
    bool IsWord(const char* w) const
    {
        return Tok.K == TToken::Name && Tok.Text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    // The connectors users write in Chinese stand for and and or.
    bool IsAnd() const { return IsWord("and") || (Tok.K == TToken::Name && Tok.Text == u"并且"); }
    bool IsOr() const { return IsWord("or") || (Tok.K == TToken::Name && Tok.Text == u"或者"); }
    void Advance()
    {
        while (P < S.size() && S.at(P).isSpace())
            ++P;
        Tok = TToken();
        if (P >= S.size())
            return;
        const QChar c = S.at(P);
        if (c == u'\'' || c == u'"') {
            QString out;
            ++P;
            for (;;) {
                if (P >= S.size())
                    Fail(QStringLiteral("引号不配对"));
                if (S.at(P) == c) {
                    if (P + 1 < S.size() && S.at(P + 1) == c) { out += c; P += 2; continue; }
                    ++P;
                    break;
                }
                out += S.at(P++);
            }
            Tok = {TToken::Str, out};
            return;
        }
        if (c == u'[') {
            const int end = S.indexOf(u']', P);
            if (end < 0)
                Fail(QStringLiteral("方括号不配对"));
            Tok = {TToken::Name, S.mid(P + 1, end - P - 1)};
            Tok.Text.prepend(QChar(0x1));  // a bracketed name is never a keyword
            P = end + 1;
            return;
        }
        if (c == u'(') { ++P; Tok = {TToken::LParen, QStringLiteral("(")}; return; }
        if (c == u')') { ++P; Tok = {TToken::RParen, QStringLiteral(")")}; return; }
        if (c.isDigit() || ((c == u'-' || c == u'.') && P + 1 < S.size() && S.at(P + 1).isDigit())) {
            int e = P + 1;
            while (e < S.size() && (S.at(e).isDigit() || S.at(e) == u'.' || S.at(e) == u'e' || S.at(e) == u'E'))
                ++e;
            Tok = {TToken::Num, S.mid(P, e - P)};
            P = e;
            return;
        }
        static const QStringList ops = {QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                        QStringLiteral(">="), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">")};
        for (const QString& op : ops)
            if (S.mid(P, op.size()) == op) {
                P += op.size();
                Tok = {TToken::Op, op};
                return;
            }
        if (c.isLetterOrNumber() || c == u'_' || c.unicode() >= 0x80) {
            int e = P;
            while (e < S.size() && (S.at(e).isLetterOrNumber() || S.at(e) == u'_' || S.at(e) == u'.' || S.at(e).unicode() >= 0x80)
                   && !S.at(e).isSpace())
                ++e;
            Tok = {TToken::Name, S.mid(P, e - P)};
            P = e;
            return;
        }
        Fail(QStringLiteral("不认识的符号 [%1]").arg(c));
    }
    std::unique_ptr<TNode> Make(TNode::Kind k)
    {
        auto n = std::make_unique<TNode>();
        n->K = k;
        return n;
    }
    std::unique_ptr<TNode> ParseOr()
    {
        auto l = ParseAnd();
        while (IsOr()) {
            Advance();
            auto n = Make(TNode::Or);
            n->L = std::move(l);
            n->R = ParseAnd();
            l = std::move(n);
        }
        return l;
    }
    std::unique_ptr<TNode> ParseAnd()
    {
        auto l = ParseNot();
        while (IsAnd()) {
            Advance();
            auto n = Make(TNode::And);
            n->L = std::move(l);
            n->R = ParseNot();
            l = std::move(n);
        }
        return l;
    }
    std::unique_ptr<TNode> ParseNot()
    {
        if (IsWord("not")) {
            Advance();
            auto n = Make(TNode::Not);
            n->L = ParseNot();
            return n;
        }
        return ParseCmp();
    }
    static TNode::Op OpOf(const QString& op)
    {
        if (op == u"=") return TNode::Eq;
        if (op == u"<>" || op == u"!=") return TNode::Ne;
        if (op == u"<") return TNode::Lt;
        if (op == u">") return TNode::Gt;
        if (op == u"<=") return TNode::Le;
        return TNode::Ge;
    }
    std::unique_ptr<TNode> ParseCmp()
    {
        if (Tok.K == TToken::LParen) {
            Advance();
            auto n = ParseOr();
            if (Tok.K != TToken::RParen)
                Fail(QStringLiteral("括号不配对"));
            Advance();
            return n;
        }
        auto l = ParseOperand();
        if (Tok.K == TToken::Op) {
            auto n = Make(TNode::Cmp);
            n->O = OpOf(Tok.Text);
            Advance();
            n->L = std::move(l);
            n->R = ParseOperand();
            return n;
        }
        bool negate = false;
        if (IsWord("not")) { negate = true; Advance(); }
        if (IsWord("like")) {
            Advance();
            auto n = Make(TNode::Like);
            n->Negate = negate;
            n->L = std::move(l);
            n->R = ParseOperand();
            return n;
        }
        if (!negate && IsWord("is")) {
            Advance();
            auto n = Make(TNode::IsNull);
            if (IsWord("not")) { n->Negate = true; Advance(); }
            if (!IsWord("null"))
                Fail(QStringLiteral("is 之后须为 null"));
            Advance();
            n->L = std::move(l);
            return n;
        }
        Fail(Tok.K == TToken::End ? QStringLiteral("条件不完整") : QStringLiteral("不认识的运算符 [%1]").arg(Tok.Text));
    }
    std::unique_ptr<TNode> ParseOperand()
    {
        auto n = Make(TNode::Const);
        switch (Tok.K) {
        case TToken::Str: n->V = Tok.Text; break;
        case TToken::Num: {
            bool ok = false;
            n->V = Tok.Text.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("[%1] 不是数字").arg(Tok.Text));
            break;
        }
        case TToken::Name: {
            if (IsWord("null")) { n->V = QVariant(); break; }
            if (IsWord("true") || IsWord("false")) { n->V = IsWord("true"); break; }
            QString name = Tok.Text;
            if (name.startsWith(QChar(0x1)))
                name.remove(0, 1);
            n->K = TNode::Field;
            n->F = Resolve(name);
            if (n->F.Index < 0)
                Fail(QStringLiteral("字段 [%1] 没有找到").arg(name));
            break;
        }
        default:
            Fail(Tok.K == TToken::End ? QStringLiteral("条件不完整") : QStringLiteral("不认识的内容 [%1]").arg(Tok.Text));
        }
        Advance();
        return n;
    }

    QString S;
    int P = 0;
    TToken Tok;
    std::function<TFilterExpression::TFieldRef(const QString&)> Resolve;
};

// Times of day compare as moments of one fixed day, dates as their midnight: a
// value is read as its field holds it, so a date field compared with a date and a
// time compares the date.
QDateTime MomentOf(const QVariant& value, TFieldType type)
{
    if (type == ftTime) {
        const QTime time = ToFieldValue(value, ftTime).toTime();
        return time.isValid() ? QDateTime(ZeroDate(), time) : QDateTime();
    }
    if (type == ftDate) {
        const QDate date = ToFieldValue(value, ftDate).toDate();
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    return ToFieldValue(value, ftDateTime).toDateTime();
}

bool ToNumber(const QVariant& v, double* out)
{
    switch (v.metaType().id()) {
    case QMetaType::Double: *out = v.toDouble(); return true;
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::UInt: case QMetaType::ULongLong:
        *out = double(v.toLongLong());
        return true;
    case QMetaType::Bool: *out = v.toBool() ? 1 : 0; return true;
    default: {
        bool ok = false;
        *out = v.toString().toDouble(&ok);
        return ok;
    }
    }
}

int Sign(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compares two values in the terms of the field among them; nothing when they
// cannot be compared.
std::optional<int> CompareGeneric(const QVariant& a, TFieldType ta, const QVariant& b, TFieldType tb, bool ci)
{
    const TFieldType t = ta != ftUnknown ? ta : tb;
    if (IsNumericType(t) || t == ftBoolean) {
        double x, y;
        if (!ToNumber(a, &x) || !ToNumber(b, &y))
            return std::nullopt;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsDateTimeType(t)) {
        const QDateTime x = MomentOf(a, t), y = MomentOf(b, t);
        if (!x.isValid() || !y.isValid())
            return std::nullopt;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return Sign(a.toString().compare(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive));
}

bool Holds(TNode::Op op, int c)
{
    switch (op) {
    case TNode::Eq: return c == 0;
    case TNode::Ne: return c != 0;
    case TNode::Lt: return c < 0;
    case TNode::Gt: return c > 0;
    case TNode::Le: return c <= 0;
    case TNode::Ge: return c >= 0;
    }
    return false;
}

// The like pattern: "%" any run of characters, "_" any one character.
bool LikeMatch(QStringView text, QStringView pattern, bool ci)
{
    const auto same = [ci](QChar a, QChar b) { return a == b || (ci && a.toCaseFolded() == b.toCaseFolded()); };
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'_' || same(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

// Brings a comparison of a field with a constant to the field's kind, once. A text
// compared with a date-time field that reads as no date or time refuses the filter:
// the user learns why instead of seeing no rows.
void Prepare(TNode* n, bool partial, const QString& filter)
{
    if (n->K == TNode::Cmp) {
        const bool fieldLeft = n->L->K == TNode::Field && n->R->K == TNode::Const;
        const bool fieldRight = n->R->K == TNode::Field && n->L->K == TNode::Const;
        if (!fieldLeft && !fieldRight)
            return;
        const TNode* field = fieldLeft ? n->L.get() : n->R.get();
        const QVariant& constant = fieldLeft ? n->R->V : n->L->V;
        n->FieldLeft = fieldLeft;
        if (constant.isNull())
            return;  // null comparisons take the generic way
        const TFieldType type = field->F.Type;
        if (IsNumericType(type) || type == ftBoolean) {
            n->D = ToNumber(constant, &n->Num) ? TNode::Number : TNode::Never;
        } else if (IsDateTimeType(type)) {
            n->When = MomentOf(constant, type);
            if (!n->When.isValid() && constant.metaType().id() == QMetaType::QString)
                throw Exception(QStringLiteral("筛选条件 [%1] 无效: %2")
                                    .arg(filter, NotDateTimeMessage(constant.toString(), DateTimeKindOf(type))));
            n->D = n->When.isValid() ? TNode::Moment : TNode::Never;
        } else {
            n->D = TNode::Text;
            n->Str = constant.toString();
            if (partial && n->O == TNode::Eq && constant.metaType().id() == QMetaType::QString && n->Str.endsWith(u'*')) {
                n->Prefix = true;
                n->Str.chop(1);
            }
        }
        return;
    }
    if (n->K == TNode::Like) {
        if (n->R->K == TNode::Const)
            n->Str = n->R->V.toString();
        return;
    }
    if (n->L)
        Prepare(n->L.get(), partial, filter);
    if (n->R)
        Prepare(n->R.get(), partial, filter);
}

const QVariant& ValueOf(const TNode* n, const QList<QVariant>& row, TFieldType* type)
{
    static const QVariant none;
    if (n->K == TNode::Field) {
        *type = n->F.Type;
        return n->F.Index < row.size() ? row.at(n->F.Index) : none;
    }
    *type = ftUnknown;
    return n->V;
}

bool EvalCmp(const TNode* n, const QList<QVariant>& row, bool ci)
{
    TFieldType ta, tb;
    const QVariant& a = ValueOf(n->L.get(), row, &ta);
    const QVariant& b = ValueOf(n->R.get(), row, &tb);
    if (a.isNull() || b.isNull()) {
        const bool both = a.isNull() && b.isNull();
        if (n->O == TNode::Eq) return both;
        if (n->O == TNode::Ne) return !both;
        return false;
    }
    const QVariant& field = n->FieldLeft ? a : b;
    // The prepared comparison reads field against constant; turned round when the
    // constant stands left.
    const auto held = [n](int fieldAgainstConstant) { return Holds(n->O, n->FieldLeft ? fieldAgainstConstant : -fieldAgainstConstant); };
    switch (n->D) {
    case TNode::Never:
        return n->O == TNode::Ne;
    case TNode::Number: {
        double x;
        if (!ToNumber(field, &x))
            return n->O == TNode::Ne;
        return held(x < n->Num ? -1 : (x > n->Num ? 1 : 0));
    }
    case TNode::Moment: {
        const TFieldType type = n->FieldLeft ? ta : tb;
        const int id = field.metaType().id();
        const QDateTime x = id == QMetaType::QDateTime && type != ftTime ? field.toDateTime() : MomentOf(field, type);
        return held(x < n->When ? -1 : (x > n->When ? 1 : 0));
    }
    case TNode::Text: {
        const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString text = field.toString();
        if (n->Prefix)
            return text.startsWith(n->Str, cs);
        return held(Sign(text.compare(n->Str, cs)));
    }
    case TNode::Generic:
        break;
    }
    const auto c = CompareGeneric(a, ta, b, tb, ci);
    if (!c)
        return n->O == TNode::Ne;
    return Holds(n->O, *c);
}

bool Eval(const TNode* n, const QList<QVariant>& row, bool ci)
{
    switch (n->K) {
    case TNode::Or: return Eval(n->L.get(), row, ci) || Eval(n->R.get(), row, ci);
    case TNode::And: return Eval(n->L.get(), row, ci) && Eval(n->R.get(), row, ci);
    case TNode::Not: return !Eval(n->L.get(), row, ci);
    case TNode::IsNull: {
        TFieldType t;
        const bool isNull = ValueOf(n->L.get(), row, &t).isNull();
        return n->Negate ? !isNull : isNull;
    }
    case TNode::Like: {
        TFieldType ta, tb;
        const QVariant& a = ValueOf(n->L.get(), row, &ta);
        const QVariant& b = ValueOf(n->R.get(), row, &tb);
        if (a.isNull() || b.isNull())
            return false;
        const QString pattern = n->R->K == TNode::Const ? n->Str : b.toString();
        const bool m = LikeMatch(a.toString(), pattern, ci);
        return n->Negate ? !m : m;
    }
    case TNode::Cmp:
        return EvalCmp(n, row, ci);
    case TNode::Field: case TNode::Const: {
        TFieldType t;
        return ValueOf(n, row, &t).toBool();
    }
    }
    return false;
}
} // namespace

TFilterExpression::TFilterExpression(const QString& text, std::function<TFieldRef(const QString&)> resolve,
                                     bool caseInsensitive, bool partialCompare)
    : FCaseInsensitive(caseInsensitive), FPartial(partialCompare)
{
    if (text.trimmed().isEmpty())
        return;
    FRoot = TParser(text, std::move(resolve)).Parse();
    Prepare(FRoot.get(), FPartial, text);
}

TFilterExpression::~TFilterExpression() = default;

namespace {
void CollectFields(const TNode* n, QList<int>& out)
{
    if (!n)
        return;
    if (n->K == TNode::Field && !out.contains(n->F.Index))
        out << n->F.Index;
    CollectFields(n->L.get(), out);
    CollectFields(n->R.get(), out);
}
}  // namespace

QList<int> TFilterExpression::FieldIndexes() const
{
    QList<int> indexes;
    CollectFields(FRoot.get(), indexes);
    return indexes;
}

bool TFilterExpression::Matches(const QList<QVariant>& row) const
{
    return !FRoot || Eval(FRoot.get(), row, FCaseInsensitive);
}

namespace {

// Texts SQLite's GLOB matches as the filter does: every character matches itself
// alone, and with case ignored only characters no other one folds to (ASCII signs
// and digits, Chinese characters) are certain to.
bool SameUnderGlob(QStringView text, bool ci)
{
    if (!ci)
        return true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool asciiSign = u < 0x80 && !c.isLetter();
        const bool han = (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
        if (!asciiSign && !han)
            return false;
    }
    return true;
}

QString GlobLiteral(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
}

const char* SqlOp(TNode::Op op)
{
    switch (op) {
    case TNode::Eq: return "=";
    case TNode::Ne: return "<>";
    case TNode::Lt: return "<";
    case TNode::Gt: return ">";
    case TNode::Le: return "<=";
    case TNode::Ge: return ">=";
    }
    return "=";
}

// The storage class a field's values have when a row hands them over unchanged
// (ReadRow): only then does SQL see the value the filter sees. Null: no such class.
const char* StoredForm(TFieldType type)
{
    if (IsIntegerType(type))
        return "integer";
    if (IsFloatType(type))
        return "real";
    if (IsTextType(type))
        return "text";
    return nullptr;
}

struct TSqlWriter {
    const QStringList& Columns;
    QVariantList& Binds;
    bool Ci;

    std::optional<QString> Write(const TNode* n)
    {
        switch (n->K) {
        case TNode::Or: case TNode::And: {
            const auto l = Write(n->L.get());
            const auto r = l ? Write(n->R.get()) : std::nullopt;
            if (!r)
                return std::nullopt;
            return QStringLiteral("(%1 %2 %3)").arg(*l, n->K == TNode::Or ? u"OR" : u"AND", *r);
        }
        case TNode::Not: {
            const auto l = Write(n->L.get());
            return l ? std::optional<QString>(QStringLiteral("(NOT %1)").arg(*l)) : std::nullopt;
        }
        case TNode::IsNull:
            return Leaf(n->L.get(), n->Negate ? "0" : "1", QLatin1String(n->Negate ? "1" : "0"));
        case TNode::Like: return Like(n);
        case TNode::Cmp: return Compare(n);
        case TNode::Field: case TNode::Const: return std::nullopt;
        }
        return std::nullopt;
    }

    // The test of one field: `ifNull` for a null, `test` ({c} the column) where the
    // value is stored in its field's form, else null: the row is left to Matches.
    std::optional<QString> Leaf(const TNode* field, const char* ifNull, const QString& test,
                                const QString& alsoHeld = QString()) const
    {
        if (field->K != TNode::Field || field->F.Index < 0 || field->F.Index >= Columns.size())
            return std::nullopt;
        const char* form = StoredForm(field->F.Type);
        if (!form)
            return std::nullopt;
        const QString& column = Columns.at(field->F.Index);
        return QStringLiteral("(CASE WHEN %1 IS NULL THEN %2 WHEN typeof(%1) = '%3'%4 THEN %5 END)")
            .arg(column, QLatin1String(ifNull), QLatin1String(form), QString(alsoHeld).replace(QStringLiteral("{c}"), column),
                 QString(test).replace(QStringLiteral("{c}"), column));
    }

    QString Bind(const QVariant& v)
    {
        Binds << v;
        return QStringLiteral("?");
    }

    // A null field is no match, whatever the negation (Eval's rule).
    std::optional<QString> Like(const TNode* n)
    {
        if (!IsTextType(n->L->F.Type) || n->R->K != TNode::Const)
            return std::nullopt;
        if (n->R->V.isNull())
            return QStringLiteral("0");
        if (n->Str.contains(u'_') || !SameUnderGlob(n->Str, Ci))
            return std::nullopt;
        QStringList parts;
        for (const QString& part : n->Str.split(u'%'))
            parts << GlobLiteral(part);
        return Leaf(n->L.get(), "0", QStringLiteral("%1({c} GLOB %2)").arg(n->Negate ? u"NOT " : u"", Bind(parts.join(u'*'))));
    }

    std::optional<QString> Compare(const TNode* n)
    {
        const TNode* field = n->FieldLeft ? n->L.get() : n->R.get();
        const TNode* constant = n->FieldLeft ? n->R.get() : n->L.get();
        if (field->K != TNode::Field || constant->K != TNode::Const)
            return std::nullopt;
        const char* ifNull = n->O == TNode::Ne ? "1" : "0";
        if (constant->V.isNull()) {
            if (n->O == TNode::Eq || n->O == TNode::Ne)
                return Leaf(field, n->O == TNode::Eq ? "1" : "0", QLatin1String(n->O == TNode::Eq ? "0" : "1"));
            return QStringLiteral("0");
        }
        const TFieldType type = field->F.Type;
        switch (n->D) {
        case TNode::Never:
            return QLatin1String(ifNull);
        case TNode::Number: {
            if (!IsIntegerType(type) && !IsFloatType(type))
                return std::nullopt;
            // Integers beyond 2^53 compare otherwise as doubles there; the unary plus
            // keeps the column's affinity from turning the constant into a text.
            const QString op = QLatin1String(SqlOp(n->O));
            const QString number = Bind(n->Num);
            const QString test = n->FieldLeft ? QStringLiteral("(+{c}) %1 %2").arg(op, number)
                                              : QStringLiteral("%1 %2 (+{c})").arg(number, op);
            return Leaf(field, ifNull, test, QStringLiteral(" AND {c} BETWEEN -9007199254740992 AND 9007199254740992"));
        }
        case TNode::Text: {
            // Equality alone: SQLite orders texts by code point, the filter by UTF-16.
            if (!IsTextType(type) || (n->O != TNode::Eq && n->O != TNode::Ne) || !SameUnderGlob(n->Str, Ci))
                return std::nullopt;
            const QString pattern = GlobLiteral(n->Str) + (n->Prefix ? QStringLiteral("*") : QString());
            return Leaf(field, ifNull, QStringLiteral("%1({c} GLOB %2)").arg(n->O == TNode::Ne ? u"NOT " : u"", Bind(pattern)));
        }
        case TNode::Moment: case TNode::Generic:
            return std::nullopt;
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<QString> TFilterExpression::SqliteCondition(const QStringList& columns, QVariantList& binds) const
{
    if (!FRoot)
        return QStringLiteral("1");
    QVariantList own;
    TSqlWriter writer{columns, own, FCaseInsensitive};
    const std::optional<QString> sql = writer.Write(FRoot.get());
    if (sql)
        binds += own;
    return sql;
}
