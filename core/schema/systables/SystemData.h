#pragma once
#include <QString>
#include <QVariant>

namespace pugi { class xml_document; }
class TDataSet;

// One system-table definition file: child 0 of the document element is the header
// (SQL, Lived, TableDefines, TableName, ImageIndex), child i + 1 describes field i of
// the category's dataset. Reading the file makes sure the table exists. The document
// belongs to the caller; every reader reads it again.
class TSystemData {
public:
    TSystemData(pugi::xml_document* doc, const QString& databaseName, const QString& fileName);

    QString DatabaseName() const { return FDatabaseName; }
    // The category's rows: the header's statement, else its table; with the
    // definition's labels and widths. The caller owns the dataset.
    TDataSet* OpenDataSet() const;
    void ApplyFieldLabels(TDataSet* dataset) const;

    QString GetSQL() const;
    QString GetTableDefines() const;
    QString GetTableName() const;
    bool IsLived() const;
    int GetImageIndex() const;

    QString GetCaption(int i) const;
    int GetWidth(int i) const;
    bool IsPassword(int i) const;
    bool IsRequired(int i) const;
    QString GetPickList(int i) const;
    QString GetCombineList(int i) const;
    QString GetListSQL(int i) const;
    QString GetListSwapSQL(int i) const;
    QString GetListCombineSQL(int i) const;
    // The text, or an invalid variant when it is empty.
    QVariant GetDefaultValue(int i) const;

private:
    QString Header(const char* name) const;
    QString FieldText(int i, const char* name) const;
    pugi::xml_document* FDoc;
    QString FDatabaseName;
};
