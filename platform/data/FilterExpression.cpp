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
