/*
 * Holds the fixed texts of answers and log lines in one place. The markers %1 and %2 are filled in
 * by the callers through QString::arg, so a changed text must keep them.
 */
#pragma once
#include <QString>

// The texts the framework and the host answer and log with.
namespace WebMessages {
inline const QString BadRequest = QStringLiteral("请求格式不正确.");
inline const QString BodyTooLarge = QStringLiteral("提交的内容超过了允许的大小.");
inline const QString Forbidden = QStringLiteral("请求已被拒绝:表单已过期或来源不明,请刷新页面后再试.");
inline const QString PageNotFound = QStringLiteral("页面 [%1] 不存在.");
// The marker takes the exception's message, or a general text when the exception is not one of the
// framework's own.
inline const QString ServerError = QStringLiteral("服务器出错:%1");
inline const QString TooManySessions = QStringLiteral("在线会话已达上限,请稍后再试.");
inline const QString SessionNotSaved = QStringLiteral("会话没有保存,请稍后再试.");
inline const QString SessionLost = QStringLiteral("会话已结束,请重新登录.");
inline const QString ScriptTimeOut = QStringLiteral("页面 [%1] 的脚本运行超过 %2 秒,已被终止.");
inline const QString ScriptError = QStringLiteral("页面模板 [%1] 的脚本出错:%2");
inline const QString TemplateMissing = QStringLiteral("页面模板 [%1] 不存在.");
inline const QString NoApplication = QStringLiteral("Web扩展没有启动.");
} // namespace WebMessages
