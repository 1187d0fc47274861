#pragma once
#include "support/QueryTestKit.h"
#include "support/RepositoryDialogStub.h"
#include "support/RepositoryTestKit.h"
#include "desktop/shell/dialogset/DialogSet.h"

#include <QStringList>


// A database "DB" on an engine with its repository open as the program's document
// store, the dialog service and the chart designer installed, query forms answered
// from a script, and the tables SALES (NAME, AMOUNT, COST: four months) and
// EMPLOYEE (NAME, SALARY: three people). In the repository, disk C holds the
// query documents "销售.QRY" (a data set over SALES), "无数据.QRY" (no data set) and
// "对话.QRY" (asks its form first).
class TChartTestDatabase {
public:
    explicit TChartTestDatabase(const QString& engine = QStringLiteral("sqlite"));
    ~TChartTestDatabase();
    TRepositoryTestDatabases Databases;
    TOpenRepository& Open;
    TDialogSet Set;
    TScriptedForms Forms;
    // "DB\虚拟磁盘(C)\" and a name.
    static QString PathOf(const QString& name);
    QByteArray Stored(const QString& path) const;
};

// The repository dialog the user answers with the path in Chosen (empty: Cancel);
// the document goes to the program's store.
class TChoosingRepositoryDialog : public TRepositoryDialogStub {
public:
    static inline QString Chosen;
    static inline int Shown = 0;
    bool ShowModal() override;
    QString GetChosenPath() const override { return Chosen; }
    QString GetDatabaseName() const override { return Chosen.section(QLatin1Char('\\'), 0, 0); }
    void StoreDocumentStream(const QByteArray& stream, const QString& path) override;
    void LoadDocumentStream(QByteArray& stream, const QString& path) override;
};
