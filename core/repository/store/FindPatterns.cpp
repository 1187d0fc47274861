/*
 * Turns a find text into wildcard patterns once, in the constructor, and serves them in two forms.
 * Matches tests a name in memory against them, and LikePatterns rewrites them for SQL. In
 * whole-name mode no patterns are built: Matches compares with the text itself and LikePatterns
 * returns an empty list.
 */
#include "core/repository/store/FindPatterns.h"
#include "core/repository/store/ItemNames.h"
#include "core/common/WildcardMatch.h"

TFindPatterns::TFindPatterns(const QString& findText, bool matchWhole) : FText(findText), FWhole(matchWhole)
{
    if (FWhole)
        return;
    for (const QString& piece : LatinUpper(findText).split(QLatin1Char(';'))) {
        const bool wild = piece.contains(QLatin1Char('*')) || piece.contains(QLatin1Char('?'));
        // "ab;c?" becomes "*AB*" and "C?".
        FWildcards.append(wild ? piece : QLatin1Char('*') + piece + QLatin1Char('*'));
    }
}

QStringList TFindPatterns::LikePatterns() const
{
    QStringList out;
    for (const QString& wildcard : FWildcards) {
        QString like;
        like.reserve(wildcard.size() + 4);
        for (const QChar c : wildcard) {
            if (c == u'*')
                like += QLatin1Char('%');
            else if (c == u'?')
                like += QLatin1Char('_');
            else {
                // Characters that LIKE would read as its own signs are escaped: "*5%*" becomes
                // "%5!%%".
                if (c == u'%' || c == u'_' || c == LikeEscape)
                    like += QChar(LikeEscape);
                like += c;
            }
        }
        out.append(like);
    }
    return out;
}

bool TFindPatterns::Matches(const QString& name) const
{
    if (FWhole)
        return SameItemName(name, FText);
    for (const QString& wildcard : FWildcards)
        if (WildcardMatch(name, wildcard))
            return true;
    return false;
}
