#include "desktop/dataviews/gridframe/GridOrigin.h"
#include "core/common/db/FieldOriginCodeList.h"

TGridOrigin ParseGridOrigin(const QString& origin)
{
    TGridOrigin parsed;
    const qsizetype bar = origin.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return parsed;
    bool ok = false;
    const int length = origin.left(bar).toInt(&ok);
    if (!ok || length < 0)
        return parsed;
    // The length counts bytes of the stored (UTF-8) form.
    const QByteArray rest = origin.mid(bar + 1).toUtf8();
    if (length > 0)
        parsed.Condition = QString::fromUtf8(rest.left(length));
    if (const auto codes = CodeListOfOrigin(origin)) {
        QStringList texts;
        for (const TCodeItem& item : *codes)
            texts << item.Text;
        // An empty code list leaves the pick list empty.
        if (texts.size() == 1 && texts.first().isEmpty() && codes->first().Code.isEmpty())
            texts.clear();
        parsed.PickList = texts;
    }
    return parsed;
}
