/*
 * Writes a tree select and the script function that fills what depends on it: check lists and
 * grids linked to the tree, or the control's own check table or pair of lists. The queries run
 * while the page is built. WriteTreeData turns them into options and script lines, RankSortedItems
 * settles the sorted ones, and the function, the select and the control's own lists or table are
 * then written in that order. WriteInitScript comes last, to restore the saved state and fill the
 * dependent part on load.
 */
#include "web/forms/ParseFrm.h"
#include "web/forms/FormStatements.h"
#include "web/forms/PostedDialogValues.h"
#include "web/html/HtmlText.h"
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"
#include "platform/data/Query.h"

namespace {

const QString ScrollStyle = QStringLiteral(
    "<div style=\"overflow:scroll;overflow-x:hidden;height:%1;scrollbar-arrow-color:black;scrollbar-base-color:#C3D5FD\">");

// The controls of a form that take their items from the tree named name: check
// lists and grids inside the form's pages whose 参数源 is that name.
QList<const TFormElement*> LinkedControls(const TFormElement& root, const QString& name)
{
    // The pointers lead into the root's own children, so they hold only while the form tree stays
    // unchanged. Just the controls directly under a page are looked at, not deeper ones.
    QList<const TFormElement*> linked;
    for (const TFormElement& page : root.Children)
        for (const TFormElement& control : page.Children)
            if ((control.Is(FormWord::CheckList) || control.Is(FormWord::Grid))
                && TextAttribute(control, FormWord::ParamSource) == name)
                linked << &control;
    return linked;
}

} // namespace

void TParseFrm::WriteListControl(const TFormElement& control, bool tree)
{
    const QString heightText = TextAttribute(control, FormWord::Height);
    const int height = heightText.isEmpty() ? 240 : *IntegerAttribute(control, FormWord::Height, TIntegerRule::Required);
    const QString name = TextAttribute(control, FormWord::Name, TPresence::Required);
    const QString n = EscapeHtmlText(name);
    const QString caption = StripAccelForScript(TextAttribute(control, FormWord::Caption), true);
    const bool checkTable = tree || BooleanAttribute(control, FormWord::CheckStyle, false);
    const bool single = !tree && BooleanAttribute(control, FormWord::SingleChoice, false);
    LookupStep(control, name + (checkTable && !tree ? QStringLiteral("Check") : QStringLiteral("DstList")), true);
    // WriteInitScript drops a final A, so both endings lead to the TreeGetData function written
    // below.
    const QString selectName = name + (tree ? QStringLiteral("Tree") : QStringLiteral("TreeA"));
    // Only a leaf's value begins with a star, so a chosen branch stops the submit. With nothing
    // chosen selectedIndex is -1 and this test lets the form pass.
    if (tree && TextAttribute(control, FormWord::SelectChildNodes) == u"1") {
        const QString s = QStringLiteral("form1.") + selectName;
        FValidateLines << QStringLiteral("if (") + s + QStringLiteral(".selectedIndex >= 0 && ") + s + QStringLiteral(".options[")
                              + s + QStringLiteral(".selectedIndex].value.charAt(0) != '*') {") + s
                              + QStringLiteral(".focus();alert('请选择一个有效的") + caption + QStringLiteral(".');return false;}");
    }
    const int sorted = tree ? 0 : IntegerAttribute(control, FormWord::Sorted, TIntegerRule::WhenGiven, 0);

    // Node numbers are compared with selectedIndex, so they start at 0 for this select. They run
    // on over all levels, whose options share the one select, and the item numbers must stay
    // distinct for the ranking.
    FNodeCounter = 0;
    FItemCounter = 0;
    QStringList options;
    TStringItems body;
    QStringList clearLines;
    for (const TFormElement& level : control.Children) {
        const QString treeSql = TextAttribute(level, FormWord::TreeStatement, TPresence::Required);
        const bool numberColumn = TextAttribute(level, FormWord::ExtraValue) == u"1";
        TStringItems targets, sources;
        if (tree) {
            for (const TFormElement* linked : LinkedControls(*FRoot, name)) {
                const QString linkedName = TextAttribute(*linked, FormWord::Name, TPresence::Required);
                const bool grid = linked->Is(FormWord::Grid);
                const bool linkedSingle = !grid && BooleanAttribute(*linked, FormWord::SingleChoice, false);
                const bool linkedSorted = !grid && BooleanAttribute(*linked, FormWord::Sorted, false);
                for (const TFormElement& item : linked->Children) {
                    // Sources and targets grow in pairs, as WriteTreeData matches them by index.
                    // Object is the kind in the first (2 grid, 1 single choice, 0 several) and the
                    // sorted flag in the second.
                    sources.append({TextAttribute(item, FormWord::Value, TPresence::Required), grid ? 2 : linkedSingle ? 1 : 0});
                    targets.append({linkedName + QLatin1Char('|') + TextAttribute(item, FormWord::Condition), linkedSorted ? 1 : 0});
                }
                clearLines << QStringLiteral("ClearRows(document.getElementById('") + linkedName + QStringLiteral("Checks'));");
                if (!grid && !linkedSingle)
                    clearLines << QStringLiteral("form1.") + linkedName + QStringLiteral("CheckAll.style.display = 'none';");
            }
        } else {
            // Nothing follows the bar in the target, so the condition is empty and the list
            // statement runs for each leaf.
            sources.append({TextAttribute(level, FormWord::ListStatement), single ? 1 : 0});
            targets.append({name + QLatin1Char('|'), sorted});
            if (checkTable) {
                clearLines << QStringLiteral("ClearRows(document.getElementById('") + name + QStringLiteral("Checks'));");
                if (!single)
                    clearLines << QStringLiteral("form1.") + name + QStringLiteral("CheckAll.style.display = 'none';");
            }
        }
        FStatements.Open(*FListQuery, treeSql, nullptr, false);
        WriteTreeData(options, body, targets, sources, numberColumn, *FListQuery);
    }
    // Ranking waits for the last level, because the places are counted over the whole body.
    RankSortedItems(body);
    FListQuery->Close();

    // A is the source list, B the tree select and C the destination list; A and C are null when
    // check tables are filled. The body's tests name B.selectedIndex, so the parameter cannot be
    // renamed here alone.
    FLines << QStringLiteral("<script language=\"javascript\">") << QStringLiteral("function ") + name
                  + QStringLiteral("TreeGetData(A, B, C)") << QStringLiteral("{") << QStringLiteral("var R = new Array();");
    // The function runs again at each change of the select, so the items of the node chosen before
    // are cleared first.
    if (checkTable)
        FLines << clearLines;
    else
        FLines << QStringLiteral("ClearOptions(A);");
    for (const TStringItem& line : body)
        FLines << line.Text;
    FLines << (checkTable ? QStringLiteral("AdjustCheck(R);") : QStringLiteral("AdjustSelect(A,C,R);")) << QStringLiteral("}")
           << QStringLiteral("</script>");

    WriteSectionHeader(TextAttribute(control, FormWord::Caption), THeaderStyle::Band);
    FLines << QStringLiteral("<table width=\"100%\" height=\"") + QString::number(height)
                  + QStringLiteral("\" border=\"1\" class=\"normal\">")
           << QStringLiteral("<tr>")
           << (tree ? QStringLiteral("<td width=\"100%\">")
                    : checkTable ? QStringLiteral("<td width=\"50%\">") : QStringLiteral("<td width=\"39%\">"));
    const QString handler = checkTable ? QString(n + QStringLiteral("TreeGetData(null,this,null)"))
                                       : n + QStringLiteral("TreeGetData(form1.") + n + QStringLiteral("SrcList,this,form1.") + n
                                             + QStringLiteral("DstList)");
    FLines << QStringLiteral("<select name=\"") + EscapeHtmlText(selectName)
                  + QStringLiteral("\" size=\"5\" class=\"normal\" style=\"width:100%;height:100%\" onchange=\"") + handler
                  + QStringLiteral("\">")
           << options << QStringLiteral("</select>") << QStringLiteral("</td>");
    if (!tree && checkTable) {
        const QString f = QStringLiteral("form1.") + name + QStringLiteral("Check");
        // A lone box is no array in the form, so with one row it is read directly and with more
        // through an index. With no rows F stays false: nothing gets the focus, but the submit is
        // still refused.
        FValidateLines << QStringLiteral("I = document.getElementById('") + name
                              + QStringLiteral("Checks').rows.length; F = false; if (I == 1) F = ") + f
                              + QStringLiteral(".checked; else for (J = 0; J < I; J++) if (") + f
                              + QStringLiteral("[J].checked) {F = true; break;} if (!F) {if (I == 1) ") + f
                              + QStringLiteral(".focus(); else if (I > 1) ") + f + QStringLiteral("[0].focus(); alert('")
                              + caption + QStringLiteral("不能为空.'); return false;}");
        FLines << QStringLiteral("<td width=\"50%\">");
        if (single) {
            FLines << ScrollStyle.arg(QStringLiteral("100%"));
        } else {
            // The check-all box and the rule stand above the scroll area, which is lowered by 30
            // for them: a height of 240 leaves 210.
            FLines << QStringLiteral("<input type=\"checkbox\" checked class=\"normal\" style=\"display:none\" name=\"") + n
                          + QStringLiteral("CheckAll\" OnClick=\"SetAllChecks(this, form1.") + n + QStringLiteral("Check)\"><span>全选</span>")
                   << QStringLiteral("<hr NoShade size=1>") << ScrollStyle.arg(QString::number(height - 30));
        }
        // The table is written empty and gets its rows from TreeGetData. That function, the submit
        // check and WriteInitScript all find it by the ending Checks.
        FLines << QStringLiteral("<table width=\"100%\" border=\"0\" class=\"normal\" id=\"") + n + QStringLiteral("Checks\">")
               << QStringLiteral("</table>") << QStringLiteral("</div>") << QStringLiteral("</td>");
    } else if (!tree) {
        const QString src = QStringLiteral("form1.") + n + QStringLiteral("SrcList");
        const QString dst = QStringLiteral("form1.") + n + QStringLiteral("DstList");
        // Both lists are built alike and differ in name and in where a double click moves an
        // option. The left and right arrow keys call ListMoveUp and ListMoveDown.
        const auto list = [&](const QString& listName, const QString& to) -> QString {
            return QStringLiteral("<select name=\"") + listName
                   + QStringLiteral("\" size=\"5\" multiple class=\"normal\" style=\"width:100%;height:100%\" "
                                    "onkeydown=\"if (event.keyCode == 37) ListMoveUp(this); else if (event.keyCode == 39) ListMoveDown(this);\" "
                                    "ondblclick=\"MoveOptions(this, ")
                   + to + QStringLiteral(", false)\"></select>");
        };
        FLines << QStringLiteral("<td width=\"30%\">") << list(n + QStringLiteral("SrcList"), dst) << QStringLiteral("</td>")
               << QStringLiteral("<td width=\"1\">")
               << QStringLiteral("<p><input type=\"button\" value=\"&gt; \" OnClick=\"MoveOptions(") + src + QStringLiteral(", ")
                      + dst + QStringLiteral(", false)\"></p>")
               << QStringLiteral("<p><input type=\"button\" value=\"&gt;&gt;\" OnClick=\"MoveOptions(") + src + QStringLiteral(", ")
                      + dst + QStringLiteral(", true)\"></p>")
               << QStringLiteral("<p><input type=\"button\" value=\"&lt; \" OnClick=\"MoveOptions(") + dst + QStringLiteral(", ")
                      + src + QStringLiteral(", false)\"></p>")
               << QStringLiteral("<p><input type=\"button\" value=\"&lt;&lt;\" OnClick=\"MoveOptions(") + dst + QStringLiteral(", ")
                      + src + QStringLiteral(", true)\"></p>")
               << QStringLiteral("</td>") << QStringLiteral("<td width=\"30%\">") << list(n + QStringLiteral("DstList"), src)
               << QStringLiteral("</td>");
        const QString d = QStringLiteral("form1.") + name + QStringLiteral("DstList");
        FValidateLines << QStringLiteral("if (") + d + QStringLiteral(".options.length == 0) {") + d + QStringLiteral(".focus();alert('")
                              + caption + QStringLiteral("不能为空.');return false;}");
        // Only the destination list is meant to be posted, so its options are all selected and
        // those of the source list deselected.
        FAdjustLines << QStringLiteral("SelectAllOptions(form1.") + name + QStringLiteral("SrcList, false);")
                     << QStringLiteral("SelectAllOptions(form1.") + name + QStringLiteral("DstList, true);");
    }
    FLines << QStringLiteral("</tr>") << QStringLiteral("</table>");
    // The order of these calls counts. The destination list is filled before the tree's function
    // receives it as C, and the check boxes exist only after that function has run, so their saved
    // state comes last.
    if (!tree && !checkTable)
        WriteInitScript(name + QStringLiteral("DstList"), true);
    // For a tree select the second argument says whether the function is called with nulls, not
    // how many values were saved.
    WriteInitScript(selectName, checkTable);
    if (!tree && checkTable)
        WriteInitScript(name + QStringLiteral("Check"), !single);
}
