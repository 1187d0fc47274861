#pragma once
// The SQL text and token engine: split a list text, find or replace a word as a whole
// token outside quoted literals, take the first token, strip comments.
//
// Texts are Unicode and the engine works on characters (UTF-16 units), so a Chinese
// character is never split and never taken for a delimiter: only the 35 ASCII
// characters of STokenDelimiters are. Positions are 1-based; 0 means "none".
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// True when the character is in the token delimiter set.
bool IsTokenDelimiter(QChar ch);

// Whether a and b are equal by characters, or with ignoreCase up to the case of the
// ASCII letters only (SameText: a Chinese or accented name never folds).
bool SameChars(QStringView a, QStringView b, bool ignoreCase);

// Called once for the character at `position` with `next` the one after it (a null
// QChar at the end). `quote` is 0 outside quoted text, else the quote character that
// opened it. A doubled quote inside quoted text adds 1 to position, so that the caller
// steps over the second one. True when ch lies outside quoted text and is no quote.
bool UpdateQuoteState(QChar ch, QChar next, QChar& quote, int& position);

// The 1-based position of the first occurrence of word as a whole token outside
// quotes; a word made of delimiters is found anywhere outside quotes. 0 when none.
// An empty word is found at position 1 of any non-empty text.
int FindToken(QStringView text, QStringView word, bool ignoreCase);

// The text with every whole-token occurrence of word outside quotes replaced; an
// occurrence right after a quote character is left alone. Inserted texts are never
// scanned again and do not change the quote state.
QString ReplaceToken(const QString& text, const QString& word, const QString& replacement, bool ignoreCase);
// The same, giving nothing as soon as the result would pass maxLength characters
// (a negative maxLength sets no limit).
std::optional<QString> ReplaceTokenWithin(const QString& text, const QString& word, const QString& replacement,
                                          bool ignoreCase, qsizetype maxLength);

// Clears list and fills it with the pieces of text between the delimiters (empty
// pieces kept; an empty text gives no item). With outsideQuotes the delimiter must
// consist of delimiter characters and splits only outside quoted text. An empty
// delimiter gives the whole text as one item.
void SplitText(const QString& text, QStringList& list, const QString& delimiter, bool outsideQuotes);
QStringList SplitText(const QString& text, const QString& delimiter, bool outsideQuotes);

// The first run of characters of one class (delimiters or others) of the trimmed
// text, trimmed: "select" of a statement, "(" of "(select ...".
QString FirstToken(const QString& text);

// The statement without "--" and "//" line comments (up to a CR or LF, which stay)
// and "/* */" block comments (an unclosed one stays); markers inside quoted literals
// are no comments, and quote characters inside comments open no literal. A block
// comment between two characters that are no white space leaves one blank.
// The first form does nothing while [DB] DeleteRemark (default 1) is 0.
QString StripSqlComments(const QString& statement);
QString StripSqlComments(const QString& statement, bool enabled);

// Trims characters up to the blank (blanks and control characters) at both ends.
QString TrimControl(const QString& text);
