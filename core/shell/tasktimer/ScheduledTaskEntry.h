#pragma once
#include <QDateTime>
#include <QString>

// One item of the main window's scheduled-task list: ten fields joined by CR, in
// this order. Date-times are written in one fixed form ("yyyy-MM-dd HH:mm:ss"),
// whatever the user's locale, so every machine reads what another wrote.
struct TScheduledTaskEntry {
    QDateTime LastRun;     // the zero date-time when never run
    qint64 A1 = 0;         // the document's identity in the repository
    qint64 A2 = 0;
    QString Unit;          // 周期单位
    QString Period;        // 周期
    QString FirstRun;      // 首次执行时间, as the document holds it
    QString FileName;      // 文件名: the query document to run
    QString OutputFolder;  // 输出目录
    QString DatePattern;   // 输出文件名日期格式
    QString Params;        // 参数, the whole attribute

    QString ToText() const;
    // Throws Exception when the text is no entry (a field missing, a number or a
    // date-time that does not read).
    static TScheduledTaskEntry FromText(const QString& text);

    // The checked values of the fields the due test reads; each throws Exception
    // naming the field when it does not read.
    int PeriodValue() const;
    int UnitValue() const;
    QDateTime FirstRunValue() const;
    // The parameter list text: 参数 up to its first "&??DV" (nothing without it).
    QString RunParams() const;
};

// The fixed date-time text of task entries, and its reader (nothing when the text
// is no date-time).
QString TaskDateTimeText(const QDateTime& value);
std::optional<QDateTime> TaskTextToDateTime(const QString& text);
