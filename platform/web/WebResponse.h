#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class QIODevice;

// The answer a page gives: a page of HTML (which the framework completes with the
// forms' tokens) or any other content, with its status and headers.
class TWebResponse {
public:
    TWebResponse();
    ~TWebResponse();
    TWebResponse(TWebResponse&&) noexcept;
    TWebResponse& operator=(TWebResponse&&) noexcept;

    int StatusCode = 200;

    void SetHtml(const QString& html);
    // Content in place of a page: a file, a picture, a workbook.
    void SetContent(const QByteArray& content, const QString& contentType);
    bool IsHtml() const { return FIsHtml; }
    const QString& Html() const { return FHtml; }
    QByteArray Content() const;
    // Content of size bytes read from stream as the client takes it (a workbook
    // file), so the host never holds all of it. The stream is the response's; once
    // handed to the host it is read and freed on a thread of the host's.
    void SetContentStream(std::unique_ptr<QIODevice> stream, qint64 size, const QString& contentType);
    bool HasContentStream() const { return FStream != nullptr; }
    qint64 ContentStreamSize() const { return FStreamSize; }
    std::unique_ptr<QIODevice> TakeContentStream();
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
    std::unique_ptr<QIODevice> FStream;
    qint64 FStreamSize = 0;
    QString FContentType = QStringLiteral("text/html; charset=utf-8");
    QList<QPair<QString, QString>> FHeaders;
};
