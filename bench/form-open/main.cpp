// Opens a form document whose combo box and check list each load 20,000 items from
// a SQLite table (sorted by the Chinese collation, as forms sort by default) through
// the dialog service, and times it from the start until the dialog has painted
// itself; against it, a bare dialog with a combo box and a check list filled with
// the same rows by a plain query that has the database sort them (no sorting work
// in the dialog at all), timed the same way. The two take turns; each figure
// is the median of several rounds. The last line is ours over the peer's.
#include "BenchProgram.h"
#include "core/common/db/ConnectDatabase.h"
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "desktop/forms/frames/InputFrames.h"
#include "platform/base/Exception.h"
#include "desktop/shell/dialogset/DialogSet.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

namespace {
constexpr int Items = 20000;
constexpr int Rounds = 7;

const QString Document = QStringLiteral(R"(<参数 标题="选择">
 <页 标题="条件">
  <组合框 名称="项目" 标题="项目"><条目 值="select NAME, ID from ITEMS"/></组合框>
  <复选框 名称="清单" 标题="清单" 上="45" 高="300"><语句 值="select NAME, ID from ITEMS"/></复选框>
 </页>
</参数>)");

// Shows the dialog modally until it has painted once, then closes it.
void CloseOncePainted(QDialog* dialog)
{
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->repaint();
        dialog->reject();
    });
}

double Ours()
{
    QElapsedTimer t;
    t.start();
    // The form is the only top-level dialog the runner makes: catch it when it shows.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
                dialog->repaint();
                dialog->reject();
            }
        }
    });
    DialogSet->RunDefinedForm(QStringLiteral("BENCH"), Document.split(QLatin1Char('\n')), nullptr);
    return t.nsecsElapsed() / 1e6;
}

double Peer(const QString& file)
{
    QElapsedTimer t;
    t.start();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer"));
        db.setDatabaseName(file);
        db.open();
        QDialog dialog;
        dialog.resize(555, 465);
        auto* layout = new QVBoxLayout(&dialog);
        auto* combo = new QComboBox(&dialog);
        auto* list = new QListWidget(&dialog);
        list->setUniformItemSizes(true);
        layout->addWidget(combo);
        layout->addWidget(list, 1);
        QStringList texts;
        QSqlQuery q(db);
        q.exec(QStringLiteral("select NAME, ID from ITEMS order by NAME"));
        while (q.next())
            texts.append(q.value(0).toString());
        combo->addItems(texts);
        combo->setCurrentIndex(0);
        q.exec(QStringLiteral("select NAME, ID from ITEMS order by NAME"));
        while (q.next()) {
            auto* item = new QListWidgetItem(q.value(0).toString());
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Checked);
            item->setData(Qt::UserRole, q.value(1).toInt());
            list->addItem(item);
        }
        CloseOncePainted(&dialog);
        dialog.exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peer"));
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    InstallQuietMessages();
    QApplication app(argc, argv);
    try {
        TBenchProgram program;
        const QString file = program.AddSqliteDatabase(QStringLiteral("BENCH"), QStringLiteral("bench.sqlite"), {
            QStringLiteral("create table ITEMS (NAME varchar(40), ID integer)"),
            QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                           "INSERT INTO ITEMS SELECT '项目 ' || ((x * 7919) % %1), x FROM c").arg(Items)});
        TDialogSet dialogs;
        DialogSet = &dialogs;
        InstallDefinedFormRunner();
        InstallInputFrames();
        if (!ConnectDatabase(QStringLiteral("BENCH")))
            return 1;
        const TRounds rounds = AlternateRounds(Rounds, [&] { return Ours(); }, [&] { return Peer(file); });
        std::printf("items per control: %d\n", Items);
        PrintRounds(rounds, "defined form, built and shown", "bare dialog, filled and shown");
        DialogSet = nullptr;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
