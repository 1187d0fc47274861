/*
 * Copies the rows of the dataset in the focused grid into a new database table or into a snapshot
 * file in the repository. ActiveGridDataSet finds the source through the installed resolver, and
 * the two save functions take it from there. Both describe the structure first, create a table
 * from that description, and then fill it by field position. The table route takes visible fields
 * and writes insert statements; the snapshot route takes hidden fields too and goes through a
 * temporary table.
 */
#include "desktop/shell/commands/DataCommands.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TempTable.h"
#include "desktop/common/ui/MsgBox.h"
#include "core/common/db/TaskService.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

TGridDataSetResolver gridResolver;

// A table name the engines take without quoting: a letter, "_" or a Chinese
// character first, then those and digits or "$".
bool IsValidTableName(const QString& name)
{
    // Static, so the pattern is compiled once. The length limit counts UTF-16 units, and a Chinese
    // character of this range takes one.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_\\x{4e00}-\\x{9fff}][A-Za-z0-9_$\\x{4e00}-\\x{9fff}]*$"));
    return name.size() <= 128 && pattern.match(name).hasMatch();
}

// Whether the source reads the target table: overwriting it would destroy the
// rows before they are copied.
bool ReadsTable(TDataSet* source, const QString& database, const QString& table)
{
    if (auto* t = qobject_cast<TTable*>(source)) {
        // A file table may carry its extension in the name, so "ORDERS.db" is cut to "ORDERS" and
        // then equals a target "orders".
        QString own = t->TableName();
        if (own.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            own.chop(3);
        return t->DatabaseName().compare(database, Qt::CaseInsensitive) == 0
            && own.compare(table, Qt::CaseInsensitive) == 0;
    }
    if (auto* q = qobject_cast<TQuery*>(source)) {
        if (q->DatabaseName().compare(database, Qt::CaseInsensitive) != 0)
            return false;
        // A query is judged by its text: the name must stand between characters that are not
        // letters, digits, "_" or "$". For EMP, "from emp e" matches and "from EMP_OLD" does not.
        // A mention in a literal or a comment counts as well. The name is escaped because "$" is
        // allowed in it and has a meaning in a pattern.
        const QRegularExpression word(QStringLiteral("(^|[^A-Za-z0-9_$])") + QRegularExpression::escape(table)
                                          + QStringLiteral("($|[^A-Za-z0-9_$])"),
                                      QRegularExpression::CaseInsensitiveOption);
        return word.match(q->SQL()).hasMatch();
    }
    return false;
}


// Appends the visible fields' values of every row to the new table by position, as
// statements: a server table made without a key cannot be written through a cursor.
void InsertDataSetRows(TDataSet* source, TTable& target)
{
    // The column names come from the created table, not from the source, and are read while it is
    // open; the caller has to open it first.
    QStringList columns, marks;
    for (int i = 0; i < target.FieldCount(); ++i) {
        columns << target.Fields(i)->FieldName();
        marks << QStringLiteral("?");
    }
    const QString name = target.DatabaseName();
    target.Close();
    TQuery insert;
    insert.SetDatabaseName(name);
    // Columns A and B of table T give "insert into T (A,B) values (?,?)". The three texts go in
    // with one arg call, so a "%" inside a name is not taken for a placeholder.
    insert.SetSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(target.TableName(), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    BeginTask(-1, QStringLiteral("处理中..."));
    // The guard ends the task also when an insert throws.
    const auto endTask = qScopeGuard([] { EndTask(QString()); });
    int number = 0;
    for (source->First(); !source->Eof(); source->Next()) {
        // Progress moves once per thousand rows: 2500 rows give two steps, showing 1 and 2.
        if (++number % 1000 == 0)
            StepTask(-1, QStringLiteral("已处理记录 %1 千条...").arg(number / 1000));
        int k = 0;
        for (TField* field : source->FieldList()) {
            // Hidden fields must not use up a mark. The table was made from the visible fields, so
            // k counts those alone: with the second of three fields hidden, the third fills mark
            // 2.
            if (!field->Visible)
                continue;
            if (k >= insert.Params().size())
                break;
            insert.Params()[k++].Value = field->Value();
        }
        insert.ExecSQL();
    }
}

} // namespace

void SetGridDataSetResolver(TGridDataSetResolver resolver)
{
    gridResolver = std::move(resolver);
}

// A closed dataset counts as none, so callers may read rows from the result without testing it
// again.
TDataSet* ActiveGridDataSet()
{
    QWidget* focused = QApplication::focusWidget();
    if (!gridResolver || !focused)
        return nullptr;
    TDataSet* dataSet = gridResolver(focused);
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

void SaveDataSetAsTable(TDataSet* source)
{
    // Taken once before the loop, because the structure depends on the source alone and not on the
    // name or database being asked for.
    const QString structure = DataSetStructureSpec(source, true);
    QString database = DialogSet->LastDatabase;
    QString name;
    // A refused name or overwrite goes round again, with database and name keeping what was
    // entered. Cancelling the dialog or failing to connect ends the command with nothing created.
    for (;;) {
        if (!DialogSet->ChooseDatabaseAndName(database, name, true, true))
            return;
        name = name.trimmed();
        if (!IsValidTableName(name)) {
            ShowMsgBox(QStringLiteral("表名 [%1] 无效: 应以字母、下划线或汉字开头, 只含字母、数字、下划线和汉字.").arg(name), mbWarning);
            continue;
        }
        if (!ConnectDatabase(database))
            return;
        // Oracle folds unquoted names to upper case, so "orders" becomes "ORDERS" before it is
        // compared, looked up and created.
        if (!IsNonOracleAlias(database))
            name = name.toUpper();
        if (ReadsTable(source, database, name)) {
            ShowMsgBox(QStringLiteral("[%1] 是当前数据的来源表, 不能覆盖它.").arg(name), mbWarning);
            continue;
        }
        TTable table;
        table.SetDatabaseName(database);
        table.SetTableName(name);
        if (table.Exists() && !ConfirmAction(QStringLiteral("[%1] 已经存在,要覆盖吗?").arg(name), true, true))
            continue;
        CreateTableFromSpec(&table, structure, true);
        // InsertDataSetRows reads the field list of the table, so it has to be open by now,
        // whether or not the creation left it so.
        if (!table.Active())
            table.Open();
        InsertDataSetRows(source, table);
        return;
    }
}

void SaveDataSetAsSnapshot(TDataSet* source)
{
    const QString path = DialogSet->ChooseRepositoryPath(QStringLiteral(".DBD"), true);
    if (path.isEmpty())
        return;
    // The snapshot writer works on a table of its own: the rows go there first,
    // with every field and its display properties.
    TTempTable copy(nullptr, QString(), QString());
    CreateTableFromSpec(&copy, DataSetStructureSpec(source, false), false);
    if (!copy.Active())
        copy.Open();
    CopyDataSetRows(source, &copy, -1, false);
    // Fields pair up by position, which works because the copy was created with the hidden ones
    // included. The shorter count bounds the loop.
    for (int i = 0; i < source->FieldCount() && i < copy.FieldCount(); ++i) {
        const TField* from = source->Fields(i);
        TField* to = copy.Fields(i);
        to->Visible = from->Visible;
        to->SetDisplayLabel(from->DisplayLabel());
        to->SetDisplayWidth(from->DisplayWidth());
        to->Origin = from->Origin;
        to->Tag = from->Tag;
        to->Alignment = from->Alignment;
        to->DisplayFormat = from->DisplayFormat;
    }
    // Comes last, when the copy holds both the rows and the display properties that the snapshot
    // is to keep.
    copy.SaveAsDataFile(path);
}
