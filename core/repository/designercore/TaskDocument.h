#pragma once
#include "core/common/ParamList.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

// A scheduled task (".TSK"): a document whose root element carries every attribute
// of the task. The timer reads these seven as text; a task that lacks one of them
// cannot be scheduled and says which.
struct TTaskDocument {
    QString QueryPath;      // 文件名: the query document to run
    QString OutputFolder;   // 输出目录: the repository folder that receives the result
    QString DatePattern;    // 输出文件名日期格式: appended to the result file's name
    QString FirstRun;       // 首次执行时间: date and time in the locale's format
    QString Period;         // 周期: whole number, at least 1
    QString PeriodUnit;     // 周期单位: 0 seconds .. 6 years
    QString Params;         // 参数: TaskParamsText

    // The attribute names, in the order above.
    static const QStringList& AttributeNames();

    // Reads the root's attributes from the document's text (lines as the repository
    // loads them). Raises a Chinese message for text that is no XML, a document
    // without a root element, or a missing attribute.
    static TTaskDocument Read(const QStringList& lines);
    // The same document text with the root's attributes set from this task; other
    // attributes, their order and the rest of the document are kept.
    QStringList Write(const QStringList& lines) const;
};

// TaskParamsText: the encoded form results, "&??DV", the encoded form state.
namespace TaskParamsText {

inline constexpr QStringView Divider = u"&??DV";

// The results and the state, each as a one-line list text.
QString Encode(const TStringItems& results, const QStringList& state);
// The part the timer passes to the query run: everything before the first divider;
// a text without divider has no results for the timer.
QString ResultsPart(const QString& text);
// The saved form state: the lines after the first divider (none without divider).
QStringList StatePart(const QString& text);

} // namespace TaskParamsText
