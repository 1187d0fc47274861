/*
 * Writes a form's time control: a hidden field with its settings, then a frame for separate
 * moments, one for periods, or both with a radio pair to switch between them. In a frame the user
 * builds entries from small fields and adds them to a list, which the page checks and posts. While
 * the HTML goes to FLines, the same pass feeds FValidateLines and FAdjustLines for the submit and
 * FStartupScript for restoring saved values. Names tie these together, since the scripts reach a
 * field by the control's name plus a fixed ending.
 */
#include "web/forms/ParseFrm.h"
#include "web/html/HtmlText.h"
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"
#include "core/forms/timecond/TimeSelectorAttributes.h"

namespace {

const QString Sep = QStringLiteral("&!^");

// The hidden field that carries the control's parts and expressions with the post.
QString TimeExpressionText(const TTimeSelectorAttributes& a)
{
    const auto bit = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    const TTimeConditionSettings& s = a.Settings;
    QString text;
    // The four flags take one character each with no mark behind them, so a reader has to cut them
    // off before splitting. With date and hour on, the text starts with "1100" and runs straight
    // into the first expression.
    text += bit(a.Parts.Date);
    text += bit(a.Parts.Hour);
    text += bit(a.Parts.Minute);
    text += bit(a.Parts.Second);
    // The closing "&!~" differs from Sep, so the end of the six settings can be found whatever
    // number of results follows.
    text += s.DateTimeExpression + Sep + s.DayExpression + Sep + s.HourExpression + Sep + s.MinuteExpression + Sep
            + s.SecondExpression + Sep + QString::number(s.ContinuousInterval) + QStringLiteral("&!~");
    // The same mark separates the three parts of a result and the results themselves, so two
    // results give six parts in a row. Without results the text ends at "&!~".
    QStringList items;
    for (const TResultExpression& item : s.ResultExpressions)
        items << item.Expression + Sep + item.Format + Sep + QString::number(item.CharType);
    return text + items.join(Sep);
}

} // namespace

// The name is required because the fields, frame ids and scripts are built from it. Its escaped
// form n goes into HTML attributes, while name and f go into script.
void TParseFrm::WriteTimeControl(const TFormElement& control)
{
    const QString name = TextAttribute(control, FormWord::Name, TPresence::Required);
    const QString n = EscapeHtmlText(name);
    const QString f = QStringLiteral("form1.") + name;
    const TTimeSelectorAttributes a = ReadTimeSelectorAttributes(control);
    const bool both = a.DiscreteAllowed && a.ContinuousAllowed;
    const QString caption = StripAccelForScript(TextAttribute(control, FormWord::Caption), true);
    FLines << QStringLiteral("<input type=\"hidden\" name=\"") + n + QStringLiteral("TimeExp\" value=\"")
                  + EscapeHtmlText(TimeExpressionText(a)) + QStringLiteral("\">");
    WriteSectionHeader(TextAttribute(control, FormWord::Caption), THeaderStyle::Band);
    const QString height = TextAttribute(control, FormWord::Height);
    FLines << QStringLiteral("<table width=\"100%\" height=\"")
                  + EscapeHtmlText(height.isEmpty() ? QStringLiteral("240") : height)
                  + QStringLiteral("\" border=\"1\" class=\"normal\">");
    const QString dsp = QStringLiteral("document.getElementById('") + name + QStringLiteral("DspFrame')");
    const QString seq = QStringLiteral("document.getElementById('") + name + QStringLiteral("SeqFrame')");
    if (both) {
        // Each text shows one frame and hides the other. The radio buttons and the startup script
        // share them, so a click and a restore have the same effect.
        const QString showDsp = dsp + QStringLiteral(".style.display='';") + seq + QStringLiteral(".style.display='none';");
        const QString showSeq = dsp + QStringLiteral(".style.display='none';") + seq + QStringLiteral(".style.display='';");
        FLines << QStringLiteral("<tr><td>")
               << QStringLiteral("<input type=\"radio\" name=\"") + n + QStringLiteral("CheckTM\" value=\"0\" checked OnClick=\"")
                      + showDsp + QStringLiteral("\">离散时间")
               << QStringLiteral("<input type=\"radio\" name=\"") + n + QStringLiteral("CheckTM\" value=\"1\" OnClick=\"")
                      + showSeq + QStringLiteral("\">连续时间")
               << QStringLiteral("</td></tr>");
        // The saved choice has to be restored before the next startup line reads
        // CheckTM[0].checked, or the visible frame would follow the written default and not the
        // saved button.
        WriteInitScript(name + QStringLiteral("CheckTM"), false);
        FStartupScript << QStringLiteral("if (") + f + QStringLiteral("CheckTM[0].checked) {") + showDsp
                              + QStringLiteral("} else {") + showSeq + QStringLiteral("}");
    }
    FLines << QStringLiteral("<tr height=\"100%\">") << QStringLiteral("<td>");
    // Limits a submit check to the frame the user can see. With one kind allowed nothing hides
    // that frame, so the test is plain true.
    const auto shownTest = [&](const QString& frame) -> QString {
        return both ? frame + QStringLiteral(".style.display != 'none'") : QStringLiteral("true");
    };
    // The add and delete buttons of a list, the list's check on submit and its post.
    const auto listButtons = [&](const QString& list, const QString& addName, const QString& delName,
                                 const QString& alerts, const QString& valueExpression) {
        // The alerts run first, and their return ends the handler at the first empty field. A
        // value the list already holds brings a message and no second entry. The script is escaped
        // as a whole because it stands inside a double-quoted attribute.
        const QString l = QStringLiteral("form1.") + list;
        FLines << QStringLiteral("<input type=\"button\" name=\"") + EscapeHtmlText(addName)
                      + QStringLiteral("\" value=\"增加\" OnClick=\"") + EscapeHtmlText(
                          QStringLiteral("{") + alerts + QStringLiteral("var V=") + valueExpression
                          + QStringLiteral(";if (GetSelectIndex(") + l + QStringLiteral(", V) == -1) ") + l
                          + QStringLiteral(".add(new Option(V, V)); else alert('不能重复增加.');}"))
                      + QStringLiteral("\">")
               << QStringLiteral("<input type=\"button\" name=\"") + EscapeHtmlText(delName)
                      + QStringLiteral("\" value=\"删除\" OnClick=\"DeleteSelOptions(") + EscapeHtmlText(l)
                      + QStringLiteral(")\">");
    };
    // An empty list first takes the entry now in the fields, provided they are filled; if it is
    // still empty, it gets the focus and the function returns false. In the other order, a user
    // who filled the fields but did not press the add button would be refused.
    const auto listChecks = [&](const QString& list, const QString& frame, const QString& filled,
                                const QString& valueExpression) {
        const QString l = QStringLiteral("form1.") + list;
        FValidateLines << QStringLiteral("if (") + shownTest(frame) + QStringLiteral(" && ") + l
                              + QStringLiteral(".options.length == 0") + filled + QStringLiteral(") ") + l
                              + QStringLiteral(".add(new Option(") + valueExpression + QStringLiteral(", ")
                              + valueExpression + QStringLiteral("));")
                       << QStringLiteral("if (") + shownTest(frame) + QStringLiteral(" && ") + l
                              + QStringLiteral(".options.length == 0) {") + l + QStringLiteral(".focus();alert('")
                              + caption + QStringLiteral("不能为空.');return false;}");
        // A browser posts only the selected options of a select, so the entries are all selected
        // for the post.
        FAdjustLines << QStringLiteral("SelectAllOptions(") + l + QStringLiteral(", true);");
    };

    if (a.DiscreteAllowed) {
        FLines << QStringLiteral("<table width=\"100%\" height=\"100%\" border=\"0\" id=\"") + n + QStringLiteral("DspFrame\">");
        // One row of the discrete frame. Field and Button are endings added to the control's name,
        // Pick is the button's script with %1 for the field, and Sign is the unit put behind the
        // value, empty for the date.
        struct TPart {
            bool On;
            QString Label, Field, Button, Pick, Sign, Empty;
        };
        const QString period = QString::number(a.Settings.MinutePeriod);
        const QList<TPart> parts{
            {a.Parts.Date, QStringLiteral("日期:"), QStringLiteral("DateEdit"), QStringLiteral("DateBtn"),
             QStringLiteral("GetDateString(%1)"), QString(), QStringLiteral("日期不能为空.")},
            {a.Parts.Hour, QStringLiteral("小时:"), QStringLiteral("HourEdit"), QStringLiteral("HourBtn"),
             QStringLiteral("GetDualDigitString(%1, 24, 1)"), QStringLiteral("时"), QStringLiteral("小时不能为空.")},
            {a.Parts.Minute, QStringLiteral("分钟:"), QStringLiteral("MinEdit"), QStringLiteral("MinBtn"),
             QStringLiteral("GetDualDigitString(%1, 60, ") + period + QLatin1Char(')'), QStringLiteral("分"),
             QStringLiteral("分钟不能为空.")},
            {a.Parts.Second, QStringLiteral("秒钟:"), QStringLiteral("SecEdit"), QStringLiteral("SecBtn"),
             QStringLiteral("GetDualDigitString(%1, 60, 1)"), QStringLiteral("秒"), QStringLiteral("秒钟不能为空.")},
        };
        // These grow along with the rows: value makes up the entry, filled is the submit test and
        // alerts guards the add button. A part that is off enters none of them, so nothing asks
        // for a field that was not written.
        QStringList value;
        QString filled, alerts;
        QStringList registered;
        for (const TPart& part : parts) {
            if (!part.On)
                continue;
            const QString field = name + part.Field;
            const QString ff = QStringLiteral("form1.") + field;
            FLines << QStringLiteral("<tr>")
                   << QStringLiteral("<td nowrap width=\"1%\">") + part.Label + QStringLiteral("</td>")
                   << QStringLiteral("<td width=\"98%\"><input type=\"text\" name=\"") + EscapeHtmlText(field)
                          + QStringLiteral("\" style=\"width:100%\"")
                          + (part.Sign.isEmpty() ? QString() : QStringLiteral(" size=\"106\""))
                          + QStringLiteral(" class=\"normal\"></td>")
                   << QStringLiteral("<td width=\"1%\"><input type=\"button\" name=\"") + EscapeHtmlText(name + part.Button)
                          + QStringLiteral("\" value=\"...\" OnClick=\"") + EscapeHtmlText(part.Pick.arg(ff))
                          + QStringLiteral("\"></td>")
                   << QStringLiteral("</tr>");
            value << ff + QStringLiteral(".value") + (part.Sign.isEmpty() ? QString() : QStringLiteral("+'") + part.Sign + QLatin1Char('\''));
            // The text begins with && because listChecks puts it directly behind its own test.
            filled += QStringLiteral("&&") + ff + QStringLiteral(".value != ''");
            alerts += QStringLiteral("if (") + ff + QStringLiteral(".value == '') {") + ff + QStringLiteral(".focus();alert('")
                      + part.Empty + QStringLiteral("');return;}");
            registered << field;
        }
        // With hour and minute on, and 08 and 30 typed in, the entry is "08时;30分". When no part is
        // on, the empty literal keeps the scripts around it well formed.
        const QString valueExpression = value.isEmpty() ? QStringLiteral("''") : value.join(QStringLiteral("+';'+"));
        const QString list = name + QStringLiteral("DspValuesTimeList");
        FLines << QStringLiteral("<tr height=\"100%\"><td colspan=\"3\"><select name=\"") + EscapeHtmlText(list)
                      + QStringLiteral("\" size=\"5\" multiple style=\"width:100%;height:100%\" class=\"normal\"></select></td></tr>")
               << QStringLiteral("<tr><td colspan=\"3\">");
        listButtons(list, name + QStringLiteral("DspAddBtn"), name + QStringLiteral("DspDelBtn"), alerts, valueExpression);
        FLines << QStringLiteral("</td></tr>") << QStringLiteral("</table>");
        // The list below needs true, as false would write its script into the page at once; for
        // the edits the flag makes no difference.
        for (const QString& field : registered)
            WriteInitScript(field, true);
        WriteInitScript(list, true);
        listChecks(list, dsp, filled, valueExpression);
    }

    if (a.ContinuousAllowed) {
        // With both kinds allowed this frame starts hidden, in step with the radio button written
        // as checked.
        FLines << QStringLiteral("<table width=\"100%\" height=\"100%\" border=\"0\" id=\"") + n + QStringLiteral("SeqFrame\"")
                      + (both ? QStringLiteral(" style=\"display:none\"") : QString()) + QLatin1Char('>');
        QStringList registered;
        QString alerts;
        // Writes the row for one end of the period and returns the script expression that reads
        // it. It also adds to alerts and registered, which therefore cover both ends after the
        // second call.
        const auto moment = [&](const QString& side, const QString& label, const QString& emptyAlert) {
            FLines << QStringLiteral("<tr><td nowrap>") + label;
            QString date;
            QStringList time;
            if (a.Parts.Date) {
                const QString field = name + side + QStringLiteral("DateEdit");
                const QString ff = QStringLiteral("form1.") + field;
                FLines << QStringLiteral(" 日期 <input type=\"text\" name=\"") + EscapeHtmlText(field)
                              + QStringLiteral("\" size=\"12\" class=\"normal\"><input type=\"button\" name=\"")
                              + EscapeHtmlText(name + side + QStringLiteral("DateBtn"))
                              + QStringLiteral("\" value=\"...\" OnClick=\"GetDateString(") + EscapeHtmlText(ff)
                              + QStringLiteral(")\">");
                date = ff + QStringLiteral(".value");
                // Only the date needs an alert, because a drop-down select with options has one of
                // them chosen from the start.
                alerts += QStringLiteral("if (") + ff + QStringLiteral(".value == '') {") + ff + QStringLiteral(".focus();alert('")
                          + emptyAlert + QStringLiteral("');return;}");
                registered << field;
            }
            const struct {
                bool On;
                QString Label, Combo;
                int Count, Step;
            } selects[] = {{a.Parts.Hour, QStringLiteral(" 小时 "), QStringLiteral("HourCombo"), 24, 1},
                           {a.Parts.Minute, QStringLiteral(" 分钟 "), QStringLiteral("MinCombo"), 60, a.Settings.MinutePeriod},
                           {a.Parts.Second, QStringLiteral(" 秒钟 "), QStringLiteral("SecCombo"), 60, 1}};
            for (const auto& s : selects) {
                if (!s.On) {
                    // A part that is off still fills its place, so the clock keeps three parts: an
                    // hour text of 08 alone gives "08:00:00".
                    time << QStringLiteral("'00'");
                    continue;
                }
                const QString field = name + side + s.Combo;
                const QString ff = QStringLiteral("form1.") + field;
                FLines << s.Label + QStringLiteral("<select name=\"") + EscapeHtmlText(field) + QStringLiteral("\" class=\"normal\">");
                WriteNumberOptions(s.Count, s.Step);
                time << ff + QStringLiteral(".options[") + ff + QStringLiteral(".selectedIndex].text");
                registered << field;
            }
            FLines << QStringLiteral("</td></tr>");
            // Where AnyTime() is false the clock is dropped and the date stands alone; with
            // neither, the empty literal is returned.
            const bool anyTime = a.Parts.AnyTime();
            QString expression = date.isEmpty() ? QString() : date;
            if (anyTime) {
                const QString clock = time.join(QStringLiteral("+':'+"));
                expression = date.isEmpty() ? clock : expression + QStringLiteral("+' '+") + clock;
            }
            return expression.isEmpty() ? QStringLiteral("''") : expression;
        };
        // Each call writes its row to FLines, so the start comes first and the two stay separate
        // statements; within one expression C++ would not fix their order.
        const QString from = moment(QStringLiteral("From"), QStringLiteral("从： "), QStringLiteral("起始日期不能为空."));
        const QString to = moment(QStringLiteral("To"), QStringLiteral("至： "), QStringLiteral("终止日期不能为空."));
        // Without a date part an entry reads, for example, "08:00:00 至 17:30:00".
        const QString valueExpression = from + QStringLiteral("+' 至 '+") + to;
        const QString list = name + QStringLiteral("SeqValuesTimeList");
        FLines << QStringLiteral("<tr height=\"100%\"><td><select name=\"") + EscapeHtmlText(list)
                      + QStringLiteral("\" size=\"9\" multiple style=\"width:100%;height:100%\" class=\"normal\"></select></td></tr>")
               << QStringLiteral("<tr><td>");
        listButtons(list, name + QStringLiteral("SeqAddBtn"), name + QStringLiteral("SeqDelBtn"), alerts, valueExpression);
        FLines << QStringLiteral("</td></tr>") << QStringLiteral("</table>");
        for (const QString& field : registered)
            WriteInitScript(field, true);
        WriteInitScript(list, true);
        QString filled;
        // Both dates must be filled before the period is taken over on submit. Without a date part
        // filled stays empty, so an empty list takes the period the selects show.
        if (a.Parts.Date)
            filled = QStringLiteral("&&form1.") + name + QStringLiteral("FromDateEdit.value != ''&&form1.") + name
                     + QStringLiteral("ToDateEdit.value != ''");
        listChecks(list, seq, filled, valueExpression);
    }
    FLines << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("</table>");
}
