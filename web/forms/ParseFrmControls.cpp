/*
 * Writes the HTML of the single control kinds and runs the statements that fill them. A typical
 * writer puts out the caption band, lets LookupStep replace the saved value when the request
 * seeks, writes the inputs from fixed or queried items, and ends with the start-up script for its
 * field. The posted field's name is the control's name plus a suffix for its kind, and validation,
 * lookup and restore must all use that same name. The list query is shared by these steps, so each
 * closes it before the next one opens it.
 */
#include "web/forms/ParseFrm.h"
#include "web/forms/FormStatements.h"
#include "web/forms/PostedDialogValues.h"
#include "web/html/HtmlText.h"
#include "core/common/db/DataSetToList.h"
#include "core/forms/document/ChoiceItems.h"
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"
#include "core/forms/document/InputControlAttributes.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace {

const QString LookupWord = QStringLiteral("获得值");
const QString ScrollBoxStyle = QStringLiteral(
    "<div style=\"overflow:scroll;overflow-x:hidden;height:%1;scrollbar-arrow-color:black;scrollbar-base-color:#C3D5FD\">");

// The div is left open; the writer that uses it must add the closing tag after the content.
QString ScrollBox(const QString& height)
{
    return ScrollBoxStyle.arg(height);
}

// The field names, table ids and script references are built from the name, so a control without
// one is not accepted.
QString ControlName(const TFormElement& control)
{
    return TextAttribute(control, FormWord::Name, TPresence::Required);
}

// The caption as the start of an alert in a script literal.
QString AlertCaption(const TFormElement& control)
{
    return StripAccelForScript(TextAttribute(control, FormWord::Caption), true);
}

// Number and text joined as in "5|Red", the same shape LookupStep gives a numbered value. The
// result is already escaped for an attribute.
QString ItemValue(int number, const QString& text)
{
    return EscapeHtmlText(QString::number(number) + QLatin1Char('|') + text);
}

} // namespace

// Fixed entries and query rows keep the order in which the document gives them. The statements run
// without the dialog parameters, unlike those of LookupValue.
void TParseFrm::FillEnumItems(const TFormElement& control, TStringItems& items)
{
    items.clear();
    for (const TListItemSource& source : ReadListItemSources(control)) {
        if (!source.IsQuery) {
            items.append({source.Text, source.Code});
            continue;
        }
        FStatements.Open(*FListQuery, source.Text, nullptr, false);
        // Read into a list of its own and then appended, so the items of earlier sources stay.
        TStringItems rows;
        DataSetToList(FListQuery.get(), rows);
        items << rows;
        FListQuery->Close();
    }
    FListQuery->Close();
}

// Field 0 of the first row is the text and field 1, if there is one, the number; a single column
// leaves the number at "0". The catch sets both again because a failure can come after text was
// already overwritten.
void TParseFrm::LookupValue(const QString& sql, QString& text, QString& number)
{
    text = QStringLiteral("[查询错误]");
    number = QStringLiteral("0");
    try {
        FStatements.Open(*FListQuery, sql, &FDialogParams, false);
        if (FListQuery->IsEmpty()) {
            text = QStringLiteral("[未找到]");
        } else {
            text = FListQuery->Fields(0)->AsString();
            if (FListQuery->FieldCount() > 1)
                number = FListQuery->Fields(1)->AsString();
        }
    } catch (...) {
        // A lookup only fills a form shown again: its failure is the value shown.
        text = QStringLiteral("[查询错误]");
        number = QStringLiteral("0");
    }
    // Reached after a failure too, so the shared query is free for the next step.
    FListQuery->Close();
}

void TParseFrm::LookupStep(const TFormElement& control, const QString& fieldName, bool numbered)
{
    const QString sql = TextAttribute(control, LookupWord);
    if (sql.isEmpty())
        return;
    // The statement's presence alone brings the query button, even when this request does not
    // seek; otherwise the user would have no way to ask for the lookup.
    FQueryButton = true;
    if (!FRequest.Seek)
        return;
    QString text, number;
    LookupValue(sql, text, number);
    // The looked-up value takes the place of the posted one. A combo box "city" gets
    // "cityComboA=5|Paris", while an edit box "city", which is not numbered, gets
    // "cityEditA=Paris".
    RemoveNameValueLines(FSavedState, fieldName);
    const QString value = numbered ? number + QLatin1Char('|') + text : text;
    FSavedState.append({EscapeScriptString(fieldName + QLatin1Char('=') + value), 0});
}

void TParseFrm::WriteComboBox(const TFormElement& control)
{
    const QString name = ControlName(control);
    const QString field = name + QStringLiteral("ComboA");
    WriteSectionHeader(TextAttribute(control, FormWord::Caption), THeaderStyle::Band);
    LookupStep(control, field, true);
    TStringItems items;
    FillEnumItems(control, items);
    if (FlagOnlyOne(control, FormWord::Sorted))
        SortItemsByText(items);
    // The index counts positions after sorting, not in the document's order. An index outside the
    // list, such as -1, marks no option, and the browser then shows the first one.
    const int initial = IntegerAttribute(control, FormWord::ItemIndex, TIntegerRule::WhenGiven, 0);
    FLines << QStringLiteral("<select name=\"") + EscapeHtmlText(field) + QStringLiteral("\" class=\"normal\" style=\"width:100%\">");
    for (qsizetype i = 0; i < items.size(); ++i)
        FLines << QStringLiteral("<option value=\"") + ItemValue(items.at(i).Object, items.at(i).Text) + QLatin1Char('"')
                      + (i == initial ? QStringLiteral(" selected") : QString()) + QLatin1Char('>')
                      + EscapeHtmlText(items.at(i).Text) + QStringLiteral("</option>");
    FLines << QStringLiteral("</select>");
    WriteInitScript(field, true);
}

void TParseFrm::WriteRadioGroup(const TFormElement& control)
{
    const QString name = ControlName(control);
    WriteSectionHeader(TextAttribute(control, FormWord::Caption), THeaderStyle::Band);
    TStringItems items;
    FillEnumItems(control, items);
    if (FlagOnlyOne(control, FormWord::Sorted))
        SortItemsByText(items);
    // A negative index falls back to the first button; one past the end leaves all buttons
    // unchecked.
    const int initial = std::max(0, IntegerAttribute(control, FormWord::ItemIndex, TIntegerRule::WhenGiven, 0));
    // At least one column, since the number is a divisor and the loop's step below.
    const int columns = std::max(1, IntegerAttribute(control, FormWord::Columns, TIntegerRule::WhenGiven, 1));
    const QString heightText = EscapeHtmlText(TextAttribute(control, FormWord::Height));
    // Rounded up: 10 items in 3 columns make 12 / 3 = 4 rows. More than 9 rows, or a given height,
    // puts the buttons in a scroll box, 240 high unless the document says otherwise.
    const qsizetype rows = (items.size() + columns - 1) / columns;
    const bool scrolls = rows > 9 || !heightText.isEmpty();
    const QString height = heightText.isEmpty() ? QStringLiteral("240") : heightText;
    if (scrolls)
        FLines << QStringLiteral("<table width=\"100%\" height=\"") + height + QStringLiteral("\" border=\"1\" class=\"normal\">")
               << QStringLiteral("<tr>") << QStringLiteral("<td>") << ScrollBox(QStringLiteral("100%"));
    else
        FLines << QStringLiteral("<table width=\"100%\" border=\"1\" class=\"normal\">") << QStringLiteral("<tr>")
               << QStringLiteral("<td>");
    const QString field = EscapeHtmlText(name + QStringLiteral("check"));
    FLines << QStringLiteral("<table width=\"100%\" border=\"0\" class=\"normal\" id=\"") + EscapeHtmlText(name)
                  + QStringLiteral("checks\">");
    for (qsizetype i = 0; i < items.size(); i += columns) {
        FLines << QStringLiteral("<tr>");
        // The upper bound stops at the last item, so the last row may have fewer cells than the
        // others.
        for (qsizetype j = i; j < std::min<qsizetype>(i + columns, items.size()); ++j) {
            const TStringItem& item = items.at(j);
            // The value also carries the position: the second item, with number 7 and text "Blue",
            // posts "7,1|Blue". Two items with the same number and text thus stay distinct.
            FLines << QStringLiteral("<td>")
                   << QStringLiteral("<input type=\"radio\" name=\"") + field + QStringLiteral("\" value=\"")
                          + EscapeHtmlText(QString::number(item.Object) + QLatin1Char(',') + QString::number(j)
                                           + QLatin1Char('|') + item.Text)
                          + QLatin1Char('"') + (j == initial ? QStringLiteral(" checked") : QString()) + QLatin1Char('>')
                          + EscapeHtmlText(item.Text)
                   << QStringLiteral("</td>");
        }
        FLines << QStringLiteral("</tr>");
    }
    FLines << QStringLiteral("</table>");
    if (scrolls)
        FLines << QStringLiteral("</div>");
    FLines << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("</table>");
    // The script gets the plain name; the escaped form is for HTML attributes only.
    WriteInitScript(name + QStringLiteral("check"), false);
}

void TParseFrm::WriteEditBox(const TFormElement& control)
{
    const QString name = ControlName(control);
    const QString field = name + QStringLiteral("EditA");
    const QString htmlField = EscapeHtmlText(field);
    WriteSectionHeader(TextAttribute(control, FormWord::Caption), THeaderStyle::Band);
    // Read before the lookup, the choice of input and the restore, because all three depend on it.
    // A password box with a lookup statement still brings the query button, but its statement is
    // not run.
    const bool password = BooleanAttribute(control, FormWord::Password, false);
    // A password is never shown back, not even a looked-up one.
    if (!password)
        LookupStep(control, field, false);
    else if (!TextAttribute(control, LookupWord).isEmpty())
        FQueryButton = true;
    // A password box stays a single-line input even when returns are accepted, since a textarea
    // cannot mask its text.
    if (FlagOnlyOne(control, FormWord::AcceptReturn) && !password) {
        const QString height = TextAttribute(control, FormWord::Height);
        FLines << QStringLiteral("<textarea name=\"") + htmlField + QStringLiteral("\" style=\"width:100%;height:")
                      + EscapeHtmlText(height.isEmpty() ? QStringLiteral("240") : height)
                      + QStringLiteral("\" class=\"normal\"></textarea>");
    } else {
        FLines << QStringLiteral("<input type=\"") + (password ? QStringLiteral("password") : QStringLiteral("text"))
                      + QStringLiteral("\" name=\"") + htmlField + QStringLiteral("\" style=\"width:100%\" class=\"normal\">");
    }
    // Only the exact text "0" makes the box required; a missing attribute or any other text lets
    // it stay empty.
    if (TextAttribute(control, FormWord::AllowEmpty) == u"0") {
        const QString f = QStringLiteral("form1.") + field;
        FValidateLines << QStringLiteral("if (") + f + QStringLiteral(".value == ''){") + f + QStringLiteral(".focus();alert('")
                              + AlertCaption(control) + QStringLiteral("不能为空.');return false;}");
    }
    // The name is recorded in place of a restore script, so no saved value is written back into
    // the box. It is kept unescaped, as the browser posts it.
    if (password)
        FPasswordFields << field;
    else
        WriteInitScript(field, true);
}

void TParseFrm::WriteCheckBoxes(const TFormElement& control)
{
    const QString name = ControlName(control);
    const QString field = name + QStringLiteral("Check");
    const QString htmlField = EscapeHtmlText(field);
    WriteSectionHeader(TextAttribute(control, FormWord::Caption), THeaderStyle::Band);
    LookupStep(control, field, true);
    // Single choice turns the boxes into radio buttons and drops both the select-all box and the
    // validation.
    const bool single = FlagOnlyOne(control, FormWord::SingleChoice);
    const int height = IntegerAttribute(control, FormWord::Height, TIntegerRule::WhenGiven, 240);
    FLines << QStringLiteral("<table width=\"100%\" height=\"") + QString::number(height)
                  + QStringLiteral("\" border=\"1\" class=\"normal\">")
           << QStringLiteral("<tr>") << QStringLiteral("<td>");
    const QString table = QStringLiteral("document.getElementById('") + name + QStringLiteral("Checks')");
    if (single) {
        FLines << ScrollBox(QStringLiteral("100%"));
    } else {
        const QString f = QStringLiteral("form1.") + field;
        // In the browser form1.x is the element itself when one box has the name, but a collection
        // when several do, hence the separate branch for I == 1. The table's row count serves as
        // the number of boxes, so each item must stay exactly one row. With no rows F stays false
        // and the form is not submitted.
        FValidateLines << QStringLiteral("I = ") + table + QStringLiteral(".rows.length; F = false; if (I == 1) F = ") + f
                              + QStringLiteral(".checked; else for (J = 0; J < I; J++) if (") + f
                              + QStringLiteral("[J].checked) {F = true; break;} if (!F) {if (I == 1) ") + f
                              + QStringLiteral(".focus(); else if (I > 1) ") + f + QStringLiteral("[0].focus(); alert('")
                              + AlertCaption(control) + QStringLiteral("不能为空.'); return false;}");
        FLines << QStringLiteral("<input type=\"checkbox\" checked class=\"normal\" style=\"display:none\" name=\"")
                      + htmlField + QStringLiteral("All\" OnClick=\"SetAllChecks(this, form1.") + htmlField
                      + QStringLiteral(")\"><span>全选</span>")
               << QStringLiteral("<hr NoShade size=1>");
        // The select-all box is written hidden and shown by this statement only when there is more
        // than one row to select.
        FStartupScript << QStringLiteral("if (") + table + QStringLiteral(".rows.length > 1) form1.") + field
                              + QStringLiteral("All.style.display='';");
        // The select-all line stands above the scroll box in the same cell, so the box is made
        // lower than the table: 195 for the default height of 240.
        FLines << ScrollBox(QString::number(height - 45));
    }
    FLines << QStringLiteral("<table width=\"100%\" border=\"0\" class=\"normal\" id=\"") + EscapeHtmlText(name)
                  + QStringLiteral("Checks\">");
    const TCheckListAttributes attributes = ReadCheckListAttributes(control);
    // A list with a parameter source runs no statement here and its table is written without rows.
    if (attributes.ParamSource.isEmpty()) {
        TStringItems items;
        for (const TConditionalStatement& statement : attributes.Statements) {
            FStatements.Open(*FListQuery, statement.Sql, nullptr, false);
            TStringItems rows;
            DataSetToList(FListQuery.get(), rows);
            items << rows;
            FListQuery->Close();
        }
        if (BooleanAttribute(control, FormWord::Sorted, false))
            SortItemsByText(items);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const TStringItem& item = items.at(i);
            const QString value = ItemValue(item.Object, item.Text);
            // With single choice the first item starts checked, otherwise all do. The OnClick
            // passes the select-all box along with the clicked one, so the name ending in "All"
            // must match the one written above.
            const QString input = single
                ? QString(QStringLiteral("<input type=\"radio\"") + (i == 0 ? QStringLiteral(" checked") : QString())
                      + QStringLiteral(" name=\"") + htmlField + QStringLiteral("\" value=\"") + value + QStringLiteral("\">"))
                : QStringLiteral("<input type=\"checkbox\" checked name=\"") + htmlField + QStringLiteral("\" value=\"") + value
                      + QStringLiteral("\" OnClick=\"SetCheckBox(form1.") + htmlField + QStringLiteral("All,this,form1.")
                      + htmlField + QStringLiteral(")\">");
            FLines << QStringLiteral("<tr>") << QStringLiteral("<td>") << input + EscapeHtmlText(item.Text)
                   << QStringLiteral("</td>") << QStringLiteral("</tr>");
        }
    }
    FLines << QStringLiteral("</table>") << QStringLiteral("</div>") << QStringLiteral("</td>") << QStringLiteral("</tr>")
           << QStringLiteral("</table>");
    WriteInitScript(field, !single);
}

// The scroll box is opened and closed under the same test of the height, so the two tests must
// stay alike.
void TParseFrm::WriteTableControl(const TFormElement& control)
{
    const QString height = EscapeHtmlText(TextAttribute(control, FormWord::Height));
    const QString name = ControlName(control);
    WriteSectionHeader(TextAttribute(control, FormWord::Caption), THeaderStyle::Band);
    if (!height.isEmpty())
        FLines << ScrollBox(height);
    FLines << QStringLiteral("<table width=\"100%\" border=\"1\" id=\"") + EscapeHtmlText(name)
                  + QStringLiteral("Checks\" class=\"normal\">");
    // Only the first child's statement is run, and it must have a value. A grid with a parameter
    // source, or without children, gets an empty table.
    if (TextAttribute(control, FormWord::ParamSource).isEmpty() && !control.Children.isEmpty()) {
        FStatements.Open(*FListQuery, TextAttribute(control.Children.first(), FormWord::Value, TPresence::Required),
                         nullptr, true);
        // The rows go straight into the table opened above, as the runner writes no table tags.
        FStatements.WriteTableRows(*FListQuery, FLines);
        FListQuery->Close();
    }
    FLines << QStringLiteral("</table>");
    if (!height.isEmpty())
        FLines << QStringLiteral("</div>");
}

// A count of 60 with step 15 gives 00, 15, 30 and 45. The caller must have opened the select,
// since its end is written here.
void TParseFrm::WriteNumberOptions(int count, int step)
{
    // A step of 0 or less would keep the loop from ending.
    step = std::max(1, step);
    for (int i = 0; i < count; i += step) {
        const QString text = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        FLines << QStringLiteral("<option value=\"") + text + QStringLiteral("\">") + text + QStringLiteral("</option>");
    }
    FLines << QStringLiteral("</select>");
}
