#pragma once
#include <QString>
#include <QStringList>

// What a find text asks for among the names of a repository. The text is split at
// ";" into pieces (an empty piece, as after a trailing ";", matches every name); a
// piece with "*" or "?" is a pattern of the whole name, any other piece is looked
// for anywhere in the name. Whole-name mode takes the text as one name, ";"
// included. Latin letters match in any case; every other character, "%" and "_"
// among them, stands for itself.
class TFindPatterns {
public:
    TFindPatterns(const QString& findText, bool matchWhole);

    bool MatchWhole() const { return FWhole; }
    // The whole name in whole-name mode.
    const QString& Text() const { return FText; }
    // One wildcard pattern per piece ("*" any run, "?" one character).
    const QStringList& Wildcards() const { return FWildcards; }
    // The same pieces as patterns of SQL LIKE with "!" as the escape character,
    // Latin letters upper case: for a statement "upper(name) like upper(:n) escape '!'".
    QStringList LikePatterns() const;

    // Whether a name held in memory (a folder's) matches.
    bool Matches(const QString& name) const;

    static constexpr char16_t LikeEscape = u'!';

private:
    QString FText;
    bool FWhole;
    QStringList FWildcards;
};
