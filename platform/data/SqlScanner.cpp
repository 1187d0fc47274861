/*
 * Splits SQL text into tokens in one pass from left to right, so that parameters and keywords can
 * be found without mistaking quoted text or comments for them. Start and Length cover the source
 * text with its quotes or colon, while Text holds the bare content. The order of the tests
 * matters: comments come before punctuation, "::" before parameters, and digits before names.
 */
#include "platform/data/SqlScanner.h"

bool TSqlToken::Is(const char* keyword) const
{
    // Requiring a Word keeps a quoted name or string that spells a keyword from counting as one.
    return K == Word && Text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

namespace {
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}
// Parameter names may be Chinese and dotted (":dialog.名称.begin1").
bool IsParamChar(QChar c)
{
    return IsNameChar(c) || c == u'.';
}
}

QList<TSqlToken> ScanSql(const QString& s)
{
    QList<TSqlToken> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) { ++i; continue; }
        if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const int e = s.indexOf(QStringLiteral("*/"), i + 2);
            // A comment left open runs to the end of the text.
            i = e < 0 ? n : e + 2;
            continue;
        }
        const int start = i;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString text;
            ++i;
            while (i < n) {
                if (s.at(i) == close) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's
                    // with a Length of 7. A quote left open takes the rest of the input.
                    if (close != u']' && i + 1 < n && s.at(i + 1) == close) { text += close; i += 2; continue; }
                    ++i;
                    break;
                }
                text += s.at(i++);
            }
            out.append({c == u'\'' ? TSqlToken::String : TSqlToken::QuotedName, start, i - start, text});
            continue;
        }
        if (c == u'?') {
            out.append({TSqlToken::Param, start, 1, QString()});
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < n && s.at(i + 1) == u':') {  // a cast, not a parameter
            out.append({TSqlToken::Punct, start, 2, QStringLiteral("::")});
            i += 2;
            continue;
        }
        // A colon followed by a dot or another sign is not a parameter and ends up as punctuation.
        // In ":a.b." the name is a.b, and the last dot becomes a token of its own.
        if (c == u':' && i + 1 < n && IsParamChar(s.at(i + 1)) && s.at(i + 1) != u'.') {
            int e = i + 1;
            while (e < n && IsParamChar(s.at(e))) ++e;
            while (e > i + 1 && s.at(e - 1) == u'.') --e;  // a trailing full stop ends the statement text
            out.append({TSqlToken::Param, start, e - start, s.mid(i + 1, e - i - 1)});
            i = e;
            continue;
        }
        // Must precede the name test, which accepts digits too. "1.5" is one token, while the
        // minus of "-1" is separate punctuation.
        if (c.isDigit()) {
            int e = i;
            while (e < n && (s.at(e).isDigit() || s.at(e) == u'.')) ++e;
            out.append({TSqlToken::Number, start, e - start, s.mid(i, e - i)});
            i = e;
            continue;
        }
        if (IsNameChar(c)) {
            int e = i;
            while (e < n && IsNameChar(s.at(e))) ++e;
            out.append({TSqlToken::Word, start, e - start, s.mid(i, e - i)});
            i = e;
            continue;
        }
        out.append({TSqlToken::Punct, start, 1, QString(c)});
        ++i;
    }
    return out;
}
