#include "platform/data/FilterExpression.h"
#include "platform/ui/Exception.h"

#include <QRegularExpression>

struct TFilterExpression::TNode {
    enum Kind { Or, And, Not, Cmp, Like, IsNull, Field, Const } K;
    QString Op;
    std::unique_ptr<TNode> L, R;
    TFieldRef F{-1, ftUnknown};
    QVariant V;
    bool Negate = false;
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
        while (IsWord("or")) {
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
        while (IsWord("and")) {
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
            n->Op = Tok.Text;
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
        case TToken::Num: n->V = Tok.Text.toDouble(); break;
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

QVariant ValueOf(const TNode* n, const QList<QVariant>& row, TFieldType* type)
{
    if (n->K == TNode::Field) {
        *type = n->F.Type;
        return n->F.Index < row.size() ? row.at(n->F.Index) : QVariant();
    }
    *type = ftUnknown;
    return n->V;
}

// Compares a value with a constant in the field's terms; nothing when they cannot be compared.
std::optional<int> Compare(const QVariant& a, TFieldType ta, const QVariant& b, TFieldType tb, bool ci)
{
    const TFieldType t = ta != ftUnknown ? ta : tb;
    const QVariant& fieldSide = ta != ftUnknown ? a : b;
    Q_UNUSED(fieldSide);
    if (IsNumericType(t) || t == ftBoolean) {
        bool ok1 = true, ok2 = true;
        const double x = a.metaType().id() == QMetaType::Bool ? a.toBool() : a.toString().toDouble(&ok1);
        const double y = b.metaType().id() == QMetaType::Bool ? b.toBool() : b.toString().toDouble(&ok2);
        if (!ok1 || !ok2)
            return std::nullopt;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsDateTimeType(t)) {
        const QVariant x = ToFieldValue(a, ftDateTime), y = ToFieldValue(b, ftDateTime);
        const QDateTime dx = t == ftTime ? QDateTime(QDate(1899, 12, 30), ToFieldValue(a, ftTime).toTime()) : x.toDateTime();
        const QDateTime dy = t == ftTime ? QDateTime(QDate(1899, 12, 30), ToFieldValue(b, ftTime).toTime()) : y.toDateTime();
        return dx < dy ? -1 : (dx > dy ? 1 : 0);
    }
    const int c = a.toString().compare(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool Eval(const TNode* n, const QList<QVariant>& row, bool ci, bool partial)
{
    switch (n->K) {
    case TNode::Or: return Eval(n->L.get(), row, ci, partial) || Eval(n->R.get(), row, ci, partial);
    case TNode::And: return Eval(n->L.get(), row, ci, partial) && Eval(n->R.get(), row, ci, partial);
    case TNode::Not: return !Eval(n->L.get(), row, ci, partial);
    case TNode::IsNull: {
        TFieldType t;
        const bool isNull = ValueOf(n->L.get(), row, &t).isNull();
        return n->Negate ? !isNull : isNull;
    }
    case TNode::Like: {
        TFieldType ta, tb;
        const QVariant a = ValueOf(n->L.get(), row, &ta), b = ValueOf(n->R.get(), row, &tb);
        if (a.isNull() || b.isNull())
            return false;
        QString pattern = QRegularExpression::escape(b.toString());
        pattern.replace(QStringLiteral("%"), QStringLiteral(".*")).replace(QStringLiteral("_"), QStringLiteral("."));
        pattern.replace(QStringLiteral("\\.*"), QStringLiteral(".*"));
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                    ci ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
        const bool m = re.match(a.toString()).hasMatch();
        return n->Negate ? !m : m;
    }
    case TNode::Cmp: {
        TFieldType ta, tb;
        const QVariant a = ValueOf(n->L.get(), row, &ta), b = ValueOf(n->R.get(), row, &tb);
        if (a.isNull() || b.isNull()) {
            const bool both = a.isNull() && b.isNull();
            if (n->Op == u"=") return both;
            if (n->Op == u"<>" || n->Op == u"!=") return !both;
            return false;
        }
        if (partial && n->Op == u"=" && (ta == ftUnknown ? a : b).metaType().id() == QMetaType::QString) {
            const QString pat = (ta == ftUnknown ? a : b).toString();
            if (pat.endsWith(u'*'))
                return (ta == ftUnknown ? b : a).toString().startsWith(pat.chopped(1), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        }
        const auto c = Compare(a, ta, b, tb, ci);
        if (!c)
            return n->Op == u"<>" || n->Op == u"!=";
        if (n->Op == u"=") return *c == 0;
        if (n->Op == u"<>" || n->Op == u"!=") return *c != 0;
        if (n->Op == u"<") return *c < 0;
        if (n->Op == u">") return *c > 0;
        if (n->Op == u"<=") return *c <= 0;
        return *c >= 0;
    }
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
    if (!text.trimmed().isEmpty())
        FRoot = TParser(text, std::move(resolve)).Parse();
}

TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::Matches(const QList<QVariant>& row) const
{
    return !FRoot || Eval(FRoot.get(), row, FCaseInsensitive, FPartial);
}
