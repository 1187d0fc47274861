/*
 * Writes the script that puts saved values back into a form's controls, and turns tree queries
 * into select options plus the script lines that fill the dependent lists and grids.
 * WriteInitScript picks a restore by the ending of the control's name and gets the values through
 * SavedValues. WriteTreeData appends to the caller's options and body and numbers them with
 * FNodeCounter and FItemCounter, which the caller has to zero before a control's first tree. Lines
 * of a sorted list are left with a question mark for their order, so RankSortedItems has to run
 * over the finished body.
 */
#include "web/forms/ParseFrm.h"
#include "web/forms/FormStatements.h"
#include "web/html/HtmlText.h"
#include "core/common/db/Expression.h"
#include "platform/data/Field.h"
#include "platform/data/GbkCollation.h"
#include "platform/data/Query.h"
#include <QHash>
#include <algorithm>
#include <numeric>

namespace {

const QString PathSeparator = QStringLiteral("&!^");

// A value of the row the dependent statements are run for: a number as it stands
// when it is one, any other text as a literal.
bool PlainNumberOf(bool numericField, const QString& text)
{
    if (!numericField || text.isEmpty())
        return false;
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

QString Blanked(QString text)
{
    // The pair goes first, so a Windows line end becomes one blank; taking the single characters
    // first would leave two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString FieldText(const TField* field)
{
    return field->IsBlob() ? field->AsString() : field->DisplayText();
}

QString AfterBar(const QString& text)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? text : text.mid(bar + 1);
}

} // namespace

// Collects the values saved under one control name, in stored order and with repeats kept. Names
// are compared in escaped form, so an entry has to be stored with its name passed through
// EscapeScriptString.
QStringList TParseFrm::SavedValues(const QString& name) const
{
    QStringList values;
    const QString escapedName = EscapeScriptString(name);
    for (const TStringItem& entry : FSavedState) {
        // The split is at the first equals sign, so "A=b=c" yields "b=c" for A; an entry without
        // one is passed over.
        const qsizetype eq = entry.Text.indexOf(QLatin1Char('='));
        if (eq >= 0 && entry.Text.left(eq) == escapedName)
            values << entry.Text.mid(eq + 1);
    }
    return values;
}

// Tests the name's ending from top to bottom and writes nothing for an unknown one. What
// severalValues changes depends on the branch: where a list's script goes, which arguments the
// tree function gets, or whether a check group is cleared first. Edits and plain combos ignore it.
void TParseFrm::WriteInitScript(const QString& name, bool severalValues)
{
    const QStringList values = FSaveState ? SavedValues(name) : QStringList();
    const QString control = QStringLiteral("form1.") + name;
    const QString p = control + QLatin1Char('.');
    // Each control's restore stands on its own: one that fails leaves the others.
    QStringList statements;
    if (name.endsWith(u"DstList") || name.endsWith(u"TimeList")) {
        if (values.isEmpty())
            return;
        // The whole value is kept as the option's value and the part after the bar is shown:
        // "7|North" becomes new Option('North','7|North').
        for (const QString& value : values)
            statements << p + QStringLiteral("add(new Option('") + AfterBar(value) + QStringLiteral("','") + value
                              + QStringLiteral("'));");
        // With severalValues false the script goes into the page at this very point, so the select
        // has to be in FLines already; otherwise it waits in FStartupScript.
        if (!severalValues) {
            FLines << QStringLiteral("<script language=\"javascript\">") << QStringLiteral("try {") << statements
                   << QStringLiteral("} catch (e) {}") << QStringLiteral("</script>");
            return;
        }
    } else if (name.endsWith(u"TreeA") || name.endsWith(u"Tree") || name.endsWith(u"Combo") || name.endsWith(u"ComboA")) {
        statements << QStringLiteral("if (") + p + QStringLiteral("length > 0)") << QStringLiteral("{");
        // A saved value that is no longer among the options falls back to the first one. With
        // nothing saved the first is selected as well, so a tree still fills its dependent
        // controls on load.
        if (!values.isEmpty())
            statements << QStringLiteral("II = GetSelectValueIndex(") + control + QStringLiteral(",'") + values.first()
                              + QStringLiteral("');")
                       << QStringLiteral("if (II == -1) II = 0;") << p + QStringLiteral("options[II].selected = true;");
        else
            statements << p + QStringLiteral("options[0].selected = true;");
        // Selecting an option from script raises no onchange event, so the tree's function has to
        // be called here.
        if (name.endsWith(u"Tree") || name.endsWith(u"TreeA")) {
            // "AreaTree" and "AreaTreeA" both give tree "AreaTree" and base "Area", hence one
            // function name, AreaTreeGetData.
            const QString tree = name.endsWith(u'A') ? name.chopped(1) : name;
            const QString base = tree.chopped(4);
            // These arguments must match the onchange handler in WriteListControl: nulls when the
            // items go to check tables or grids, otherwise the source and destination lists.
            statements << (severalValues ? QString(tree + QStringLiteral("GetData(null,") + control + QStringLiteral(",null);"))
                                         : tree + QStringLiteral("GetData(form1.") + base + QStringLiteral("SrcList,")
                                               + control + QStringLiteral(",form1.") + base + QStringLiteral("DstList);"));
        }
        statements << QStringLiteral("}");
    } else if (name.endsWith(u"Edit") || name.endsWith(u"EditA")) {
        // A text of 4000 characters or more is not restored, and the edit keeps what the page
        // wrote.
        if (values.isEmpty() || values.first().size() >= 4000)
            return;
        statements << p + QStringLiteral("value='") + values.first() + QStringLiteral("';");
    } else if (name.endsWith(u"Check", Qt::CaseInsensitive) || name.endsWith(u"CheckTM")) {
        if (values.isEmpty())
            return;
        if (name.endsWith(u"CheckTM")) {
            statements << control + (values.first() == u"0" ? QStringLiteral("[0]") : QStringLiteral("[1]"))
                              + QStringLiteral(".checked=true;");
        } else {
            // The table around a group holds one cell per box; a group of one box
            // keeps its written state.
            QString s = QStringLiteral("JJ=document.getElementById('") + name
                + QStringLiteral("s').getElementsByTagName('td').length;if(JJ>1){");
            // Clearing all boxes first unchecks those the page wrote as checked but the saved
            // values lack. With nothing saved this point is not reached.
            if (severalValues) {
                s += QStringLiteral("for(II=0;II<JJ;II++) ") + control + QStringLiteral("[II].checked=false;");
                for (const QString& value : values)
                    s += QStringLiteral("for(II=0;II<JJ;II++) if (") + control + QStringLiteral("[II].value=='") + value
                         + QStringLiteral("') {") + control + QStringLiteral("[II].checked=true;break;}");
                s += QStringLiteral("CheckCheckBox(") + control + QStringLiteral("All,") + control + QStringLiteral(");");
            } else {
                s += QStringLiteral("for(II=0;II<JJ;II++) if (") + control + QStringLiteral("[II].value=='") + values.first()
                     + QStringLiteral("') {") + control + QStringLiteral("[II].checked=true;break;}");
            }
            statements << s + QLatin1Char('}');
        }
    } else {
        return;
    }
    // Startup scripts are appended in call order, so a control that builds on another's restore
    // must be registered after it.
    FStartupScript << QStringLiteral("try {") << statements << QStringLiteral("} catch (e) {}");
}

// Turns one tree query into options and into if-blocks for the page's GetData function. A leaf's
// block runs for the leaf and for each of its ancestors, so choosing a branch gathers the items of
// all leaves below it. Entry s of targets belongs to entry s of sources.
void TParseFrm::WriteTreeData(QStringList& options, TStringItems& body, const TStringItems& targets,
                              const TStringItems& sources, bool numberColumn, TQuery& tree)
{
    const int levels = tree.FieldCount() - (numberColumn ? 1 : 0);
    if (levels <= 0)
        return;
    // The tree's rows are read whole before the first dependent statement runs: a
    // server connection streams one result at a time, and a statement run meanwhile
    // would cut the rest of the tree off.
    struct TColumn {
        QString Name;
        int Type;
        bool Numeric;
    };
    struct TTreeRow {
        QStringList Values;
        QStringList Shown;  // the levels' texts as displayed
        qint64 Number = 0;  // of the number column
    };
    QList<TColumn> columns;
    for (int c = 0; c < tree.FieldCount(); ++c) {
        const TField* field = tree.Fields(c);
        columns.append({field->FieldName(), int(field->DataType()), field->IsNumeric()});
    }
    QList<TTreeRow> rows;
    for (tree.First(); !tree.Eof(); tree.Next()) {
        TTreeRow row;
        for (int c = 0; c < tree.FieldCount(); ++c) {
            row.Values << tree.Fields(c)->AsString();
            if (c < levels)
                row.Shown << tree.Fields(c)->DisplayText();
        }
        if (numberColumn)
            row.Number = tree.Fields(levels)->AsInteger();
        rows.append(row);
    }

    QStringList currentKeys(levels);
    QList<int> nodeIndexes(levels, 0);
    bool firstRow = true;
    for (const TTreeRow& treeRow : rows) {
        bool started = false;
        QStringList path;
        for (int i = 0; i < levels; ++i) {
            const QString& key = treeRow.Values.at(i);
            // An empty key ends the branch early: the nodes above it stand, but no leaf is reached
            // and no statement runs for the row.
            if (key.isEmpty())
                break;
            // A new node forces new nodes below it, even where the key repeats. The rows East/A,
            // East/B, West/B give the options East 0, A 1, B 2, West 3, B 4; without started, the
            // last B would pass for the one under East. A row equal to the one before adds
            // nothing.
            const bool starts = firstRow || key != currentKeys.at(i) || started;
            if (starts) {
                started = true;
                // Each node adds one option and raises the counter once, so this number is the
                // option's index in the select, which the selectedIndex tests below rely on.
                nodeIndexes[i] = FNodeCounter;
                const bool leaf = i == levels - 1;
                const QString number = numberColumn ? QString::number(treeRow.Number) : QStringLiteral("0");
                // The star marks a leaf, and the ancestors follow from the top down: B under West
                // with number 12 becomes "*12|B&!^West". A branch carries the number of the row
                // that opened it.
                QString value = (leaf ? QStringLiteral("*") : QString()) + number + QLatin1Char('|') + key;
                for (const QString& up : path)
                    value += PathSeparator + up;
                options << QStringLiteral("<option value=\"") + EscapeHtmlText(value) + QStringLiteral("\">")
                               + EscapeHtmlText(QString(i, QLatin1Char('-')) + key) + QStringLiteral("</option>");
                if (leaf) {
                    QStringList tests;
                    for (int l = 0; l < levels; ++l)
                        tests << QStringLiteral("B.selectedIndex == ") + QString::number(nodeIndexes.at(l));
                    body.append({QStringLiteral("if (") + tests.join(QStringLiteral("||")) + QLatin1Char(')'), 0});
                    body.append({QStringLiteral("{"), 0});
                    TParamList row;
                    for (qsizetype c = 0; c < columns.size(); ++c) {
                        const QString& text = treeRow.Values.at(c);
                        row.Add(columns.at(c).Name, text, columns.at(c).Type);
                        row.last().Quoted = !PlainNumberOf(columns.at(c).Numeric, text);
                    }
                    for (qsizetype s = 0; s < sources.size(); ++s) {
                        // The control's name stands before the first bar and its condition after
                        // it, which may hold bars of its own. An empty condition lets the
                        // statement run.
                        const QString target = targets.at(s).Text.section(QLatin1Char('|'), 0, 0);
                        const QString condition = targets.at(s).Text.section(QLatin1Char('|'), 1);
                        if (!condition.isEmpty() && !FCondition->Evaluate(condition, &row))
                            continue;
                        const int kind = sources.at(s).Object;
                        const bool sorted = targets.at(s).Object != 0;
                        const QString head = EscapeScriptString(target) + PathSeparator + QString::number(kind) + PathSeparator;
                        FStatements.Open(*FItemQuery, sources.at(s).Text, &row, kind == 2);
                        // The third item, for a list named Items of kind 0, gives
                        // R[R.length]='Items&!^0&!^3&!^7|North'; when its code is 7. A sorted line
                        // has a question mark in place of the 3 and keeps its number in Object.
                        // Counting up first makes that number at least 1, since 0 means unsorted.
                        const auto push = [&](const QString& code, const QString& text, bool sortedLine) {
                            ++FItemCounter;
                            const QString order = sortedLine ? QStringLiteral("?") : QString::number(FItemCounter);
                            body.append({QStringLiteral("R[R.length]='") + head + order + PathSeparator + code
                                             + QLatin1Char('|') + text + QStringLiteral("';"),
                                         sortedLine ? FItemCounter : 0});
                        };
                        // A grid starts with two extra lines: the visible column count with the
                        // node's path, then the column labels. Its records follow in query order.
                        if (kind == 2) {
                            push(QString::number(VisibleFieldCount(*FItemQuery)), RecordPathText(treeRow.Shown), false);
                            push(QStringLiteral("0"), RecordFieldsText(*FItemQuery, true), false);
                        }
                        for (FItemQuery->First(); !FItemQuery->Eof(); FItemQuery->Next()) {
                            if (kind == 2) {
                                push(QStringLiteral("0"), RecordFieldsText(*FItemQuery, false), false);
                                continue;
                            }
                            // The first field is the text and the second its code; a statement
                            // with a single column gets code 0.
                            const QString code = FItemQuery->FieldCount() > 1 ? FItemQuery->Fields(1)->AsString()
                                                                              : QStringLiteral("0");
                            push(EscapeScriptString(code),
                                 EscapeScriptString(FItemQuery->Fields(0)->AsString()), sorted);
                        }
                        FItemQuery->Close();
                    }
                    body.append({QStringLiteral("}"), 0});
                }
                ++FNodeCounter;
            }
            currentKeys[i] = key;
            path << key;
        }
        firstRow = false;
    }
}

namespace {

// The text a dependent-list line sorts by: the part after the first "|", letters as
// capitals, in UTF-8 for the code page comparison.
QByteArray ItemSortKey(const QString& line)
{
    QByteArray bytes = AfterBar(line).toUtf8();
    // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so folding a to z byte by byte
    // cannot touch them.
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return bytes;
}

int CompareItemKeys(const QByteArray& a, const QByteArray& b)
{
    return CompareGbk(a.constData(), int(a.size()), b.constData(), int(b.size()));
}

} // namespace

int CompareItemTexts(const QString& a, const QString& b)
{
    return CompareItemKeys(ItemSortKey(a), ItemSortKey(b));
}

void TParseFrm::RankSortedItems(TStringItems& lines)
{
    // A sorted line's rank is its place among all lines in text order; without a
    // sorted line there is nothing to rank.
    if (std::none_of(lines.cbegin(), lines.cend(), [](const TStringItem& line) { return line.Object != 0; }))
        return;
    QList<QByteArray> keys;
    keys.reserve(lines.size());
    for (const TStringItem& line : lines)
        keys << ItemSortKey(line.Text);
    // Indexes are sorted and not the lines, because the order of the lines is the script itself.
    // The sort is stable, so equal texts keep the order their statements gave.
    QList<qsizetype> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return CompareItemKeys(keys.at(a), keys.at(b)) < 0; });
    // Sorted lines carry distinct numbers: the first line holding a number ranks it.
    QHash<int, qsizetype> rankOf;
    // Ranks start at 0 and count unsorted lines too, so they can have gaps but still grow in text
    // order. With just the sorted lines b, A and C they are 1, 0 and 2.
    for (qsizetype rank = 0; rank < order.size(); ++rank) {
        const int number = lines.at(order.at(rank)).Object;
        if (number != 0 && !rankOf.contains(number))
            rankOf.insert(number, rank);
    }
    for (TStringItem& line : lines) {
        if (line.Object == 0)
            continue;
        // The order stands before the code and the text, so replacing one question mark leaves
        // those in the text alone.
        const qsizetype mark = line.Text.indexOf(QLatin1Char('?'));
        if (mark >= 0)
            line.Text.replace(mark, 1, QString::number(rankOf.value(line.Object)));
    }
}

// Labels and values pass the same Visible test in the same order, so headings line up with their
// cells and the number of cells equals VisibleFieldCount.
QString TParseFrm::RecordFieldsText(TQuery& dataset, bool labels)
{
    QStringList cells;
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        const TField* field = dataset.Fields(i);
        if (field->Visible)
            cells << (labels ? field->DisplayLabel() : FieldText(field));
    }
    return EscapeScriptString(Blanked(cells.join(PathSeparator)));
}

int TParseFrm::VisibleFieldCount(TQuery& dataset)
{
    int count = 0;
    for (int i = 0; i < dataset.FieldCount(); ++i)
        count += dataset.Fields(i)->Visible ? 1 : 0;
    return count;
}

// Joins the displayed texts from the top level down, as in "West->B". The caller puts the result
// into a script literal without escaping it again.
QString TParseFrm::RecordPathText(const QStringList& levelTexts)
{
    QStringList texts;
    for (const QString& text : levelTexts)
        texts << EscapeScriptString(text);
    return texts.join(QStringLiteral("->"));
}
