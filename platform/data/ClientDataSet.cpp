#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlDialect.h"

TCustomClientDataSet::TCustomClientDataSet(QObject* owner)
    : TQuery(owner)
{
    FCachedUpdates = true;
    // The rows of a single table are written back by its key.
    RequestLive = true;
}

TSQLClientDataSet::TSQLClientDataSet(QObject* owner)
    : TCustomClientDataSet(owner)
{
}

TSQLClientDataSet::~TSQLClientDataSet()
{
    Close();
}

void TSQLClientDataSet::SetCommandText(const QString& text)
{
    Close();
    FCommandText = text;
    if (FCommandType == ctQuery)
        SetSQL(text);
}

void TSQLClientDataSet::SetCommandType(TSQLCommandType type)
{
    Close();
    FCommandType = type;
    if (type == ctQuery)
        SetSQL(FCommandText);
}

void TSQLClientDataSet::OpenCursor()
{
    if (FCommandType == ctTable) {
        // The table's name as the engine spells it; an owner-qualified one stays so.
        TCustomConnection* conn = ResolveConnection();
        QStringList parts;
        for (const QString& p : FCommandText.split(u'.'))
            parts << SqlDialect::Quote(conn, p.trimmed());
        SetSQL(QStringLiteral("SELECT * FROM ") + parts.join(u'.'));
        if (objectName().isEmpty())
            setObjectName(FCommandText);
    }
    TQuery::OpenCursor();
}
