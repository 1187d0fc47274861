/*
 * Turns a form document into the lines of an HTML page. The constructor prepares the queries and
 * two readings of the posted fields, one escaped for script literals and one as lookup parameters.
 * WriteFormPage then walks the document's pages and controls and hands each control to the writer
 * of its kind. Those writers add HTML to FLines and may add statements to the validation, adjust
 * and start-up lists, or ask for the query button. The buttons and the script therefore come after
 * the controls, when these lists and the flag are complete.
 */
#include "web/forms/ParseFrm.h"
#include "web/forms/FormStatements.h"
#include "web/forms/PostedDialogValues.h"
#include "web/html/HtmlText.h"
#include "core/common/db/Expression.h"
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"
#include "platform/base/Exception.h"
#include "platform/data/Query.h"

namespace {

const QString WebLayoutWord = QStringLiteral("Web布局");
const QString WebSpacingWord = QStringLiteral("Web组件间隔");

// The layout rows of a Web布局: one number a row, each the count of its controls;
// 0 counts as -1 (a row whose cells take the controls' own widths).
QList<int> LayoutRows(const QString& text)
{
    QList<int> rows;
    // Empty pieces are kept by the split, so "2,,1" or a trailing comma raises. "3,0,2" gives 3,
    // -1, 2.
    for (const QString& piece : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok, 10);
        if (!ok)
            throw Exception(SInvalidWebLayout);
        rows << (n == 0 ? -1 : n);
    }
    return rows;
}

// The last choice for a cell's width, taken when neither the control nor its row gives one. The
// empty text stands for a cell without a width attribute.
QString DefaultCellWidth(const TFormElement& control)
{
    if (control.Is(FormWord::TreeList) || control.Is(FormWord::Grid))
        return QStringLiteral("500");
    if (control.Is(FormWord::Time))
        return QStringLiteral("420");
    if (control.Is(FormWord::Tree) || control.Is(FormWord::CheckList) || control.Is(FormWord::ComboBox)
        || control.Is(FormWord::RadioGroup) || control.Is(FormWord::EditBox))
        return QStringLiteral("180");
    return QString();
}

// Adds the quotes only. Text from the document must already be escaped when it is passed in.
QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// The optional is tested, not its value, so a filenum of 0 still wins over id1 and id2.
QString TFormRequest::ActionQuery() const
{
    if (FileNum)
        return QStringLiteral("filenum=") + QString::number(*FileNum);
    return QStringLiteral("id1=%1&id2=%2").arg(Id1).arg(Id2);
}

TParseFrm::TParseFrm(const QString& alias, const TStringItems& contentFields, const TFormRequest& request,
                     const QString& scriptLibrary, TFormStatements& statements)
    : FAlias(alias), FRequest(request), FScriptLibrary(scriptLibrary), FStatements(statements),
      FListQuery(std::make_unique<TQuery>()), FItemQuery(std::make_unique<TQuery>()),
      FCondition(std::make_unique<TExpression>())
{
    FListQuery->SetDatabaseName(alias);
    FItemQuery->SetDatabaseName(alias);
    // A tree's dependent statements run once per leaf with the leaf's values bound.
    FItemQuery->SetKeepPrepared(true);
    FCondition->SetDatabaseName(alias);
    // The restore writes saved values into script literals; the lookups take them
    // as the values they are.
    for (const TStringItem& field : contentFields)
        FSavedState.append({EscapeScriptString(field.Text), field.Object});
    // The conversion changes the list it is given, so it works on a copy of the caller's fields.
    TStringItems params = contentFields;
    PostedFieldsToDialogParams(params);
    FDialogParams = TParamList(params);
}

// Defined here because the header only forward-declares the query and expression types, and their
// unique_ptr members need the complete types to delete them.
TParseFrm::~TParseFrm() = default;

// One object writes one page: FLines, the script lists and the flags fill up during the call and
// are not reset at its start.
void TParseFrm::WriteFormPage(QStringList& lines, const QStringList& documentLines, bool append)
{
    const TFormElement root = ReadFormDocument(documentLines);
    // Points to a local of this call, so it must not be used once the page is written; it is reset
    // below.
    FRoot = &root;
    const bool buttons = FlagOnlyOne(root, FormWord::Dialog);
    // Like the desktop's forms, a document that says nothing keeps its state.
    FSaveState = BooleanAttribute(root, FormWord::SaveState, true);
    FLines << QStringLiteral("<p class=\"big\">") + EscapeHtmlText(TextAttribute(root, FormWord::Caption))
                  + QStringLiteral("</p>");
    // A library text that ends in a line break leaves an empty last piece, which is dropped.
    // Splitting at "\n" also leaves the "\r" of CRLF text at the line ends, which the loop below
    // cuts off.
    FLines << FScriptLibrary.split(QStringLiteral("\n"));
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
    for (QString& line : FLines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

    const QString outerWidth = EscapeHtmlText(TextAttribute(root, FormWord::Width));
    const QString spacing = EscapeHtmlText(TextAttribute(root, WebSpacingWord));
    const QString cellSpacing = spacing.isEmpty() ? QString() : QStringLiteral(" cellspacing=") + Quoted(spacing);
    const QString layoutText = TextAttribute(root, WebLayoutWord);
    // Three cases: a given layout sets the controls per row; a width or spacing alone means a
    // table with one control a row; with none of them there is no layout table and the controls
    // simply follow one another.
    QList<int> rows;
    bool layout = false;
    if (!layoutText.isEmpty()) {
        rows = LayoutRows(layoutText);
        layout = true;
    } else if (!outerWidth.isEmpty() || !cellSpacing.isEmpty()) {
        rows = {1};
        layout = true;
    }
    qsizetype row = 0;
    // Rows past the end of the layout hold one control each.
    const auto rowNumber = [&] { return row < rows.size() ? rows.at(row) : 1; };
    const auto rowWidth = [&]() -> QString {
        const int n = rowNumber();
        // Whole-number division: 3 controls give 33% each. A row of -1 gives no percentage, which
        // leaves the width to the control.
        return n > 0 ? QString::number(100 / n) + QLatin1Char('%') : QString();
    };

    FLines << QStringLiteral("<form name=\"form1\" method=\"post\" action=\"\">");
    if (layout)
        FLines << (outerWidth.isEmpty() ? QString(QStringLiteral("<table width=\"100%\" border=\"0\"") + cellSpacing + QLatin1Char('>'))
                                        : QString(QStringLiteral("<table width=") + Quoted(outerWidth)
                                              + QStringLiteral(" border=\"0\"") + cellSpacing + QLatin1Char('>')));
    // Each layout row is a table of its own inside one outer cell, so the column widths of one row
    // do not bind the next. A row numbered below 1 gets no table width and shrinks to its content.
    const auto openRow = [&] {
        FLines << QStringLiteral("<tr><td>")
               << (rowNumber() < 1 ? QString(QStringLiteral("<table border=\"0\"") + cellSpacing + QLatin1Char('>'))
                                   : QString(QStringLiteral("<table width=\"100%\" border=\"0\"") + cellSpacing + QLatin1Char('>')))
               << QStringLiteral("<tr>");
    };
    const auto closeRow = [&] {
        FLines << QStringLiteral("</tr>") << QStringLiteral("</table>") << QStringLiteral("</td></tr>");
        // The count runs on across pages, so the layout's numbers are used up over the whole
        // document and do not start again with each page.
        ++row;
    };

    const QList<TFormElement>& pages = root.Children;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const TFormElement& page = pages.at(p);
        const std::optional<QString> title = OptionalTextAttribute(page, FormWord::Caption);
        if (p == 0 && title && title->compare(FormWord::HiddenPages, Qt::CaseInsensitive) == 0) {
            const QString marker = QStringLiteral("<input type=\"hidden\" name=\"Sys_HideEditA\" value=\"Hide\">");
            // Inside the layout table the marker needs a row and cell of its own, since an input
            // directly between table rows is not valid there.
            FLines << (layout ? QString(QStringLiteral("<tr><td>") + marker + QStringLiteral("</td></tr>")) : marker);
        }
        if (pages.size() > 1 && title) {
            if (layout)
                FLines << QStringLiteral("<tr><td>");
            WriteSectionHeader(*title, THeaderStyle::Banner);
            if (layout)
                FLines << QStringLiteral("</td></tr>");
        }
        bool rowOpen = false;
        if (layout) {
            openRow();
            rowOpen = true;
        }
        // Starts again on each page, so controls of two pages never share a row.
        int inRow = 0;
        const QList<TFormElement>& controls = page.Children;
        for (qsizetype c = 0; c < controls.size(); ++c) {
            const TFormElement& control = controls.at(c);
            ++inRow;
            if (layout) {
                const QString own = EscapeHtmlText(TextAttribute(control, FormWord::Width));
                // The control's own width comes first, then its row's percentage, then the default
                // of its kind.
                const QString width = !own.isEmpty() ? own : !rowWidth().isEmpty() ? rowWidth() : DefaultCellWidth(control);
                FLines << (width.isEmpty() ? QStringLiteral("<td>") : QString(QStringLiteral("<td width=") + Quoted(width) + QLatin1Char('>')));
            }
            // A control of a kind not named in this chain writes nothing but still takes its cell
            // and counts in the row.
            if (control.Is(FormWord::Tree))
                WriteListControl(control, true);
            else if (control.Is(FormWord::TreeList))
                WriteListControl(control, false);
            else if (control.Is(FormWord::Time))
                WriteTimeControl(control);
            else if (control.Is(FormWord::CheckList))
                WriteCheckBoxes(control);
            else if (control.Is(FormWord::ComboBox))
                WriteComboBox(control);
            else if (control.Is(FormWord::RadioGroup))
                WriteRadioGroup(control);
            else if (control.Is(FormWord::EditBox))
                WriteEditBox(control);
            else if (control.Is(FormWord::Grid))
                WriteTableControl(control);
            if (!layout)
                continue;
            FLines << QStringLiteral("</td>");
            // With the layout "2,1" and four controls, the first two fill row 0, the third fills
            // row 1 and the fourth gets a row by itself. The absolute value makes a row of -1 hold
            // one control.
            if (inRow >= std::abs(rowNumber()) || row >= rows.size()) {
                closeRow();
                rowOpen = false;
                inRow = 0;
                // A new row is opened only when a control follows, so a page that ends on a full
                // row leaves no empty one behind.
                if (c + 1 < controls.size()) {
                    openRow();
                    rowOpen = true;
                }
            }
        }
        // Closes a row the page's controls did not fill, and the row opened for a page without
        // controls.
        if (rowOpen)
            closeRow();
    }
    if (layout)
        FLines << QStringLiteral("</table>");

    if (buttons) {
        const QString action = FRequest.ActionQuery();
        // FQueryButton is set by the control writers, so this can be decided only after the loop
        // above. The query button posts with "&seek=1" and without ValidateForm(), so a form with
        // missing values can still be sent for its lookups.
        const QString seekButton = FQueryButton
            ? QString(QStringLiteral("<input type=\"button\" name=\"SeekDataBtn\" value=\"查询\" OnClick=\"AdjustParams();form1.action='query?")
                  + action + QStringLiteral("&seek=1';form1.submit();\">"))
            : QString();
        const bool confirm = BooleanAttribute(root, FormWord::ConfirmSubmit, false);
        const QString test = confirm ? QStringLiteral("if (ValidateForm() && confirm('确认提交吗?')){")
                                     : QStringLiteral("if (ValidateForm()) {");
        FLines << QStringLiteral("<p>") + seekButton
                      + QStringLiteral("<input type=\"button\" name=\"SubmitBtn\" value=\"提交\" OnClick=\"") + test
                      + QStringLiteral("AdjustParams();form1.action='query?") + action
                      + QStringLiteral("';form1.submit();}\"></p>");
    }
    // The script stands after the form because the start-up statements run as the browser reads
    // them and need the controls to exist. The validation lines return false on their first
    // failure, so "return true" must follow them all; they share the variables I, J and F declared
    // at the top of the function.
    FLines << QStringLiteral("</form>") << QStringLiteral("<script language=\"javascript\">")
           << QStringLiteral("function ValidateForm()") << QStringLiteral("{var I, J, F;") << FValidateLines
           << QStringLiteral("return true;") << QStringLiteral("}") << QStringLiteral("function AdjustParams()")
           << QStringLiteral("{") << FAdjustLines << QStringLiteral("}") << QStringLiteral("var II, JJ;")
           << FStartupScript << QStringLiteral("</script>");
    FRoot = nullptr;
    // The caller's lines are touched only here, after all steps that can raise.
    if (append)
        lines << FLines;
    else
        lines = FLines;
}

// Banner heads a page of the document and Band heads a single control. The caption is escaped
// here, so callers pass it as it stands in the document.
void TParseFrm::WriteSectionHeader(const QString& caption, THeaderStyle style)
{
    const QString text = EscapeHtmlText(StripAccelForScript(caption, false));
    FLines << QStringLiteral("<table width=\"100%\" border=\"0\">") << QStringLiteral("<tr>")
           << (style == THeaderStyle::Banner
                   ? QString(QStringLiteral("<td bgcolor=\"#00468C\" class=\"white\"><li>") + text + QStringLiteral("</td>"))
                   : QString(QStringLiteral("<td background=\"../images/backline.gif\" class=\"Bold\">") + text
                         + QStringLiteral("</td>")))
           << QStringLiteral("</tr>") << QStringLiteral("</table>");
}
