#pragma once
// MatchCondition: the highlight-condition language of field mappings.
#include <QString>

// Conditions separated by ";"; each is an operator and an operand: =, <>, !=, >, <,
// >=, <=, Range low-high, OutRange low-high, Like, notLike, In a,b,c, NotIn, Contain
// (a text, or c1-c2 for a range of characters), NotContain; operators compare without
// regard to case. The operator is the longest known operator at the start of the
// condition (so "= -5" compares with -5); a word operator needs a delimiter after it
// ("Range10-20" names none). The first condition that holds decides; an empty value
// holds for none.
//
// In numeric mode (asText off) the value and the operands of the comparisons and of
// Range/OutRange are numbers; a comparison with a value or operand that is no number
// does not hold, and a Range/OutRange whose bounds are no numbers ends the match with
// false. Range and OutRange without a minus sign never hold. In text mode texts
// compare by characters (code points).
bool MatchCondition(const QString& conditions, const QString& value, bool asText);
