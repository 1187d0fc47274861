#include "platform/web/WebLog.h"
#include <QDateTime>
#include <cstdio>

void WebLog(const QString& line)
{
    const QByteArray text = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + line + u'\n').toUtf8();
    // One write per line, so lines of several threads do not interleave.
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}
