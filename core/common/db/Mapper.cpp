/*
 * Opens a mapping table as an editable query and reads or writes its current row by column. Each
 * subclass constructor sets the database, then passes a statement and captions to OpenMapping. The
 * name column comes from NameColumn, with the display name after it, while visibility and order
 * are counted from the end, so the base class serves tables of different width. TFieldMapper first
 * has ResolveTableMappingKey look through a temporary TTableMapper to learn which rows to select.
 * The getters read the current row, so callers position the query with LocateName, or First and
 * Next, beforehand.
 */
#include "core/common/db/Mapper.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/Scrambler.h"
#include "core/common/WildcardMatch.h"
#include "core/common/db/DataWindowServices.h"
#include "core/common/db/StatementRunner.h"
#include "core/common/db/TempFiles.h"
#include "platform/data/Field.h"

TMapper::TMapper(QObject* owner)
    : TQuery(owner)
{
    // WriteColumn edits rows in place, so an updatable result is requested before a subclass
    // constructor opens the query.
    RequestLive = true;
}

TMapper::~TMapper()
{
    Close();
}

void TMapper::OpenMapping(const QString& sql, const QStringList& captions, const QString* firstValue)
{
    // The pointer tells a missing parameter from an empty value: null binds nothing, while an
    // empty string is bound.
    RunQueryWithParam(this, sql, false, firstValue != nullptr, firstValue ? *firstValue : QString(), false);
    for (int i = 0; i < FieldCount() && i < captions.size(); ++i) {
        // A hidden column stays in the result, so SetOrder can still reach it by index. Columns
        // beyond the captions keep their own settings.
        if (captions.at(i).isEmpty())
            Fields(i)->Visible = false;
        else
            Fields(i)->SetDisplayLabel(captions.at(i));
    }
}

QString TMapper::GetName() const
{
    return Fields(NameColumn())->AsString();
}

QString TMapper::GetDisplayName() const
{
    return Fields(NameColumn() + 1)->AsString();
}

bool TMapper::GetVisible() const
{
    const TField* f = Fields(FieldCount() - 2);
    return !f->IsNull() && f->AsInteger() != 0;
}

void TMapper::WriteColumn(int column, const QVariant& value)
{
    // A result that can't be modified is left as it is, without an error.
    if (!CanModify())
        return;
    if (!AppendMode)
        Edit();
    Fields(column)->SetValue(value);
    if (!AppendMode)
        Post();
}

void TMapper::SetVisible(bool visible)
{
    WriteColumn(FieldCount() - 2, visible ? 1 : 0);
}

void TMapper::SetOrder(int order)
{
    WriteColumn(FieldCount() - 1, order);
}

int TMapper::VisibleFieldCount() const
{
    int count = 0;
    for (const TField* f : FieldList())
        count += f->Visible ? 1 : 0;
    return count;
}

QString TMapper::ExpandDisplayName(const QString& name) const
{
    QString display = GetDisplayName();
    const qsizetype star = display.indexOf(QLatin1Char('*'));
    if (star < 0)
        return display;
    const QString pattern = GetName();
    const qsizetype patternStar = pattern.indexOf(QLatin1Char('*'));
    const QString prefix = patternStar >= 0 ? pattern.left(patternStar) : pattern;
    const QString suffix = patternStar >= 0 ? pattern.mid(patternStar + 1) : QString();
    // With pattern "ORD_*_BAK", display name "Orders *" and name "ord_2003_bak", dropping the
    // prefix leaves "2003_bak", cutting at the suffix leaves "2003", and the result is "Orders
    // 2003".
    QString matched = name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size()) : name;
    if (!suffix.isEmpty()) {
        const qsizetype at = matched.indexOf(suffix, 0, Qt::CaseInsensitive);
        if (at >= 0)
            matched = matched.left(at);
    }
    return display.replace(star, 1, matched);
}

bool TMapper::LocateName(const QString& name)
{
    for (First(); !Eof(); Next()) {
        if (WildcardMatch(name, GetName()))
            return true;
    }
    // After a miss the query stands at its end, not on the row it had before.
    return false;
}

void TMapper::EditOrder()
{
    // The dialog shows display names; each entry carries the position of its row, and
    // the rows are found again by their names, the key of the mapping table.
    const QString nameColumn = NameColumn() == 1 ? QStringLiteral("A2") : QStringLiteral("A1");
    const QString displayColumn = NameColumn() == 1 ? QStringLiteral("A3") : QStringLiteral("A2");
    TStringItems items;
    QStringList names;
    for (First(); !Eof(); Next()) {
        items.append({FieldByName(displayColumn)->AsString(), int(names.size())});
        names.append(FieldByName(nameColumn)->AsString());
    }
    Close();
    if (!EditListOrder(items))
        return;
    QString sql = SQL();
    // SetOrder is about to rewrite the order column, so the rows are reopened without sorting on
    // it.
    if (const qsizetype cut = sql.indexOf(QLatin1String(" order by")); cut >= 0)
        sql = sql.left(cut);
    // The field mapping selects by table key, so that first parameter has to be bound again; the
    // other mappings have none.
    const QVariant first = Params().isEmpty() ? QVariant() : Params().first().Value;
    RunQueryWithParam(this, sql, false, first.isValid(), first.toString(), false);
    // Object is the row's old position and i its new one: with names A, B, C and C moved to the
    // top, item 0 has Object 2, so C gets order 0.
    for (int i = 0; i < items.size(); ++i) {
        if (Locate(nameColumn, {names.at(items.at(i).Object)}))
            SetOrder(i);
    }
}

TDBMapper::TDBMapper(QObject* owner, bool ordered)
    : TMapper(owner)
{
    SetDatabaseName(GetAppDir() + QStringLiteral("SysData"));
    OpenMapping(SSelectAllFrom + SDatabaseTable + (ordered ? QStringLiteral(" order by A9") : QString()),
                {QStringLiteral("数据库名"), QStringLiteral("显示名"), QStringLiteral("用户名"), QStringLiteral("密码"),
                 QStringLiteral("dbExpress连接"), QStringLiteral("ADO连接"), QStringLiteral("默认引擎"),
                 QStringLiteral("可视"), QString()});
}

QString TDBMapper::GetUserName() const
{
    return FieldByName(QStringLiteral("A3"))->AsString();
}

QString TDBMapper::GetPassword() const
{
    return ScrambleText(FieldByName(QStringLiteral("A4"))->AsString());
}

QString TDBMapper::GetDbExpressConnection() const
{
    return FieldByName(QStringLiteral("A5"))->AsString();
}

QString TDBMapper::GetAdoConnectionString() const
{
    return FieldByName(QStringLiteral("A6"))->AsString();
}

int TDBMapper::GetEngine() const
{
    return int(FieldByName(QStringLiteral("A7"))->AsInteger());
}

void TDBMapper::SetEngine(int engine)
{
    // Indexes count from 0, so 6 is column A7, the one GetEngine reads.
    WriteColumn(6, engine);
}

TTableMapper::TTableMapper(QObject* owner, const QString& databaseName, bool ordered)
    : TMapper(owner)
{
    SetDatabaseName(databaseName);
    OpenMapping(SSelectAllFrom + STableTable + (ordered ? QStringLiteral(" order by A4") : QString()),
                {QStringLiteral("表名"), QStringLiteral("显示名"), QStringLiteral("可视"), QString()});
}

TFieldMapper::TFieldMapper(QObject* owner, const QString& databaseName, const QString& tableName, bool ordered)
    : TMapper(owner)
{
    SetDatabaseName(databaseName);
    const QString key = ResolveTableMappingKey(databaseName, tableName);
    OpenMapping(SSelectAllFrom + SFieldTable + QStringLiteral(" where A1 = :1") + (ordered ? QStringLiteral(" order by A16") : QString()),
                {QString(), QStringLiteral("列名"), QStringLiteral("显示名"), QStringLiteral("显示格式"),
                 QStringLiteral("显示宽度"), QStringLiteral("编辑掩码"), QStringLiteral("编辑格式"),
                 QStringLiteral("最大值"), QStringLiteral("最小值"), QStringLiteral("货币"), QStringLiteral("精度"),
                 QStringLiteral("高亮表达式"), QStringLiteral("高亮颜色"), QStringLiteral("转义表达式"),
                 QStringLiteral("可视"), QString()},
                &key);
}

QString ResolveTableMappingKey(const QString& databaseName, const QString& tableName)
{
    TTableMapper mapper(nullptr, databaseName, false);
    QString pattern;
    for (mapper.First(); !mapper.Eof(); mapper.Next()) {
        const QString key = mapper.GetName();
        if (key == tableName)
            return tableName;
        // The first matching pattern is kept, but the scan goes on because an exact row may
        // follow: with rows "ORD*" and "ORD1", table "ORD1" gets "ORD1" and "ORD2" gets "ORD*".
        if (pattern.isEmpty() && WildcardMatch(tableName, key))
            pattern = key;
    }
    return pattern.isEmpty() ? tableName : pattern;
}
