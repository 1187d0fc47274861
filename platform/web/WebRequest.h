#pragma once
#include "platform/web/ClientOrigin.h"
#include "platform/web/MultipartBody.h"
#include "platform/web/WebFields.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct TExtensionControlBlock;
struct TWebServiceSettings;

// One request as the pages see it: parsed from the host's control block, with the
// body's fields and files taken apart within the caps of the settings.
class TWebRequest {
public:
    QString Method;         // "GET", "HEAD", "POST"
    QString PathInfo;       // after "/qmweb", decoded: "" or "/page..."
    TWebFields QueryFields;
    TWebFields ContentFields;
    QList<TWebUploadedFile> Files;
    QByteArray Content;     // a body that is no form, as it came
    QByteArray ContentType;
    TClientOrigin Origin;   // the client's address and whether it came over TLS

    // The page the path names (its first segment), as written.
    QString PageName() const;
    // A header's value (several joined by ", "), the name without regard to case.
    QString Header(const QString& name) const;
    // The first cookie of that name.
    QString Cookie(const QString& name) const;

    // Raises EWebHttpError 400 for a malformed body and 413 for one past its cap.
    static TWebRequest FromControlBlock(const TExtensionControlBlock& block, const TWebServiceSettings& settings,
                                        const TTrustedProxies& proxies);

private:
    QList<QPair<QString, QString>> FHeaders;
};
