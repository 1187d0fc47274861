/*
 * Reads the tree and tree-list controls together with their levels. Both go through ReadLevels,
 * which takes every child element as one level in document order and differs between the two kinds
 * just in whether a list statement is demanded.
 */
#include "core/forms/document/TreeControlAttributes.h"
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"

namespace {

QList<TTreeLevelSource> ReadLevels(const TFormElement& control, bool withLists)
{
    QList<TTreeLevelSource> levels;
    for (const TFormElement& child : control.Children) {
        TTreeLevelSource level;
        // For a plain tree 列表 is not even looked at, so ListSql stays empty there.
        if (withLists)
            level.ListSql = TextAttribute(child, FormWord::ListStatement, TPresence::Required);
        level.TreeSql = TextAttribute(child, FormWord::TreeStatement, TPresence::Required);
        // A flag here, although a fixed list item reads the same attribute as an integer: "2" is
        // off.
        level.ExtraValue = FlagOnlyOne(child, FormWord::ExtraValue);
        levels.append(level);
    }
    return levels;
}

} // namespace

TTreeAttributes ReadTreeAttributes(const TFormElement& control)
{
    TTreeAttributes a;
    a.Name = OptionalTextAttribute(control, FormWord::Name);
    a.SelectChildNodes = FlagUnlessZero(control, FormWord::SelectChildNodes);
    a.Levels = ReadLevels(control, false);
    return a;
}

TTreeListAttributes ReadTreeListAttributes(const TFormElement& control)
{
    TTreeListAttributes a;
    a.Name = OptionalTextAttribute(control, FormWord::Name);
    a.TreeWidth = IntegerAttribute(control, FormWord::TreeWidth, TIntegerRule::WhenGiven);
    a.CheckStyle = BooleanAttribute(control, FormWord::CheckStyle);
    a.Sorted = FlagUnlessZero(control, FormWord::Sorted);
    // Read by the Boolean rule, so "True" turns it on here, whereas the check list's flag of the
    // same name takes only "1".
    a.SingleChoice = BooleanAttribute(control, FormWord::SingleChoice);
    a.Levels = ReadLevels(control, true);
    return a;
}
