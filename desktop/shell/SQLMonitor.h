#pragma once
#include "desktop/shell/MDIChild.h"
#include "core/common/db/SqlMonitor.h"

class QTextEdit;

// The MDI window that shows, while it is open, every statement the database layer
// executes: numbered, time-stamped entries appended to an editable log. There is
// at most one; closing it discards the log.
class TFmSQLMonitor : public TFmMDIChild, public TSqlMonitor {
    Q_OBJECT
public:
    explicit TFmSQLMonitor(QWidget* parent = nullptr);
    ~TFmSQLMonitor() override;

    QTextEdit* RichEdit1;
    int Count = 0;

    void AppendSql(const QString& statement) override;
    void ApplyFormOptions() override;
    Q_INVOKABLE void FormDestroy();
    Q_INVOKABLE void RichEdit1SelectionChange();
};

extern TFmSQLMonitor* FmSQLMonitor;

// Shows the monitor, creating it when there is none.
void ShowSqlMonitor();
