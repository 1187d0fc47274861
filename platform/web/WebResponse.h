#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The answer a page gives: a page of HTML (which the framework completes with the
// forms' tokens) or any other content, with its status and headers.
class TWebResponse {
public:
    int StatusCode = 200;

    void SetHtml(const QString& html);
    // Content in place of a page: a file, a picture, a workbook.
    void SetContent(const QByteArray& content, const QString& contentType);
    bool IsHtml() const { return FIsHtml; }
    const QString& Html() const { return FHtml; }
    QByteArray Content() const;
    QString ContentType() const { return FContentType; }

    // Replaces a header of that name. Names and values with control characters
    // raise Exception: nothing from a request can split the answer.
    void SetCustomHeader(const QString& name, const QString& value);
    const QList<QPair<QString, QString>>& CustomHeaders() const { return FHeaders; }
    // 302 to a path of this site.
    void SendRedirect(const QString& location);

private:
    bool FIsHtml = true;
    QString FHtml;
    QByteArray FContent;
    QString FContentType = QStringLiteral("text/html; charset=utf-8");
    QList<QPair<QString, QString>> FHeaders;
};
