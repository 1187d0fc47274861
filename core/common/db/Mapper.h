#pragma once
#include "platform/data/Query.h"

// A live query over one of the mapping tables (QM__DATABASE in the program folder's
// "SysData", QM__TABLE and QM__FIELD in every database), opened by the constructor of
// each subclass and read afresh on every use. Row names may be patterns with "*"
// and "?".
class TMapper : public TQuery {
    Q_OBJECT
public:
    explicit TMapper(QObject* owner);
    ~TMapper() override;

    // While set, SetOrder, SetVisible and SetEngine write without Edit and Post
    // (the caller has called Append).
    bool AppendMode = false;
    // The index of the name column (the display column follows it).
    virtual int NameColumn() const { return 0; }

    QString GetName() const;
    QString GetDisplayName() const;
    bool GetVisible() const;          // second-to-last column non-zero
    void SetVisible(bool visible);
    void SetOrder(int order);         // last column
    int VisibleFieldCount() const;
    // The display name with its first "*" replaced by the part of name that the "*"
    // of the row's pattern stands for.
    QString ExpandDisplayName(const QString& name) const;
    // Moves to the first row whose name pattern matches name.
    bool LocateName(const QString& name);
    // Lets the user order the rows by display name and writes the order.
    void EditOrder();

protected:
    // Opens the statement (first parameter bound to firstValue when given) and gives
    // the fields their captions; an empty caption hides the column.
    void OpenMapping(const QString& sql, const QStringList& captions, const QString* firstValue = nullptr);
    void WriteColumn(int column, const QVariant& value);
};

class TDBMapper : public TMapper {
    Q_OBJECT
public:
    TDBMapper(QObject* owner, bool ordered);
    QString GetUserName() const;
    QString GetPassword() const;      // the plain password
    QString GetDbExpressConnection() const;
    QString GetAdoConnectionString() const;
    int GetEngine() const;
    void SetEngine(int engine);
};

class TTableMapper : public TMapper {
    Q_OBJECT
public:
    TTableMapper(QObject* owner, const QString& databaseName, bool ordered);
};

class TFieldMapper : public TMapper {
    Q_OBJECT
public:
    TFieldMapper(QObject* owner, const QString& databaseName, const QString& tableName, bool ordered);
    int NameColumn() const override { return 1; }
};

// The QM__TABLE key the field mappings of a table are stored under: the table's own
// name when a row has it exactly, else the first row pattern that matches it, else
// the name.
QString ResolveTableMappingKey(const QString& databaseName, const QString& tableName);
