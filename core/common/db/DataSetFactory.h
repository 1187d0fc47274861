#pragma once
#include <QString>

class QObject;
class TDataSet;
class TParamList;

// Opens a statement on the alias (connected first) over the database's route: its
// ADO or dbExpress connection unless forceBde, else the database itself. Macros of
// the list are expanded (a leading "{alias}" is sent as it stands), its items bound
// to the parameters; with applyMapping the field mappings are applied. The dataset
// belongs to owner and is freed by the caller. A statement without result set gives
// the closed dataset and its rows-affected count (else -1). nullptr when the user
// cancels the login; other errors free the dataset and reach the caller.
TDataSet* OpenQuery(const QString& alias, const QString& sql, QObject* owner, int* rowsAffected, bool forceBde,
                    bool requestLive, bool applyMapping, bool useClientDataSet, const TParamList* list);

// Opens a table of the alias over the database's route, as OpenQuery does.
TDataSet* OpenTable(const QString& alias, const QString& tableName, QObject* owner, bool applyMapping,
                    bool useClientDataSet);
