#pragma once
#include "core/query/QueryXml.h"
#include <QStringList>
#include <memory>

class TDataSet;
class TTempTable;

// The runner of one analysis document (".ANA"): the correlation of every usable
// field of its data source with its target field, into its own result table
// (CorrelationTable: A1 "列名" the field's label, A2 "相关性" 100 × r).
class TParseAna {
public:
    explicit TParseAna(const QString& databaseName);
    ~TParseAna();
    TParseAna(const TParseAna&) = delete;
    TParseAna& operator=(const TParseAna&) = delete;

    // The document text; the creator fills it before the first run.
    QStringList XmlLines;

    // Reads the document again and computes the table in place.
    void Execute();
    void Refresh() { Execute(); }
    TDataSet* GetResultDataSet() const;

    QString Title() const { return FTitle; }
    const QString& DatabaseName() const { return FDatabaseName; }
    int AnalysisType() const { return FAnalysisType; }

private:
    void ReadAttributes(const pugi::xml_node& root);
    void Run();
    void LabelResult();

    QString FTitle;
    QString FDataSourceSql;
    QString FDatabaseName;
    QString FTargetFieldName;
    quint8 FAnalysisType = 0;
    bool FAllowMapping = false;
    int FThreshold = 0;
    int FNameWidth = -1;
    std::unique_ptr<TTempTable> FResultTable;
    TQueryXml FDocument;
};

// Runs the analysis and hands it, with ownership, to a new data browser window;
// an error of the run opens no window.
void RunAnalysisDocument(const QString& databaseName, const QStringList& lines);
// What the repository explorer calls for an ".ANA" document: run it, or open it in
// the XML designer when editing or when it is empty.
void OpenAnalysisDocument(const QByteArray& content, const QString& databaseName, const QString& documentPath, bool editMode);
