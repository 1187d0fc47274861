#include "core/schema/systables/UserAccounts.h"
#include "core/common/FolderRights.h"
#include "core/common/SqlText.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/SqlMonitor.h"
#include "core/schema/systables/PasswordHash.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

namespace {

// How often a member list is read and written again when another user keeps
// changing it between the read and the write.
constexpr int MemberListAttempts = 5;

bool IsTable(const QString& table, const QString& wanted)
{
    return table.compare(wanted, Qt::CaseInsensitive) == 0;
}

// The statement with its values bound to ":1", ":2", ... as texts; logged for the
// SQL monitor, which shows the statement and never the values.
void Prepare(TQuery& query, const QString& sql, const QStringList& values)
{
    query.Close();
    query.SetSQL(sql);
    LogSql(sql);
    for (qsizetype i = 0; i < values.size(); ++i) {
        TParam& param = query.ParamByName(QString::number(i + 1));
        param.DataType = ftString;
        param.Value = values.at(i);
    }
}

// The member list with the pieces that name the user replaced by newName, or taken
// out when newName is empty; a list left empty is null, as a new group's.
QString RenamedMemberList(const QString& members, const QString& name, const QString& newName)
{
    const QStringList pieces = SplitText(members, QStringLiteral(";"), false);
    QStringList kept;
    for (const QString& piece : pieces) {
        if (piece.compare(name, Qt::CaseInsensitive) != 0)
            kept << piece;
        else if (!newName.isEmpty())
            kept << newName;
    }
    return kept.isEmpty() ? QString() : kept.join(u';');
}

bool AnotherUserSharesName(TQuery& query, const QString& name)
{
    Prepare(query, QStringLiteral("select A1 from ") + SUserTable, {});
    for (query.Open(); !query.Eof(); query.Next()) {
        const QString other = query.Fields(0)->AsString();
        if (other != name && other.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// One group's list, written only where it still holds what was read.
void RenameInGroup(TQuery& query, const QString& group, const QString& name, const QString& newName)
{
    for (int attempt = 0; attempt < MemberListAttempts; ++attempt) {
        Prepare(query, QStringLiteral("select A2 from %1 where A1 = :1").arg(SGroupTable), {group});
        query.Open();
        if (query.Eof())
            return;  // the group went meanwhile
        const QString members = query.Fields(0)->AsString();
        query.Close();
        if (!MemberListNames(members, name))
            return;
        Prepare(query, QStringLiteral("update %1 set A2 = :1 where A1 = :2 and A2 = :3").arg(SGroupTable),
                {RenamedMemberList(members, name, newName), group, members});
        if (query.ExecSQL() > 0)
            return;
    }
    throw Exception(QStringLiteral("表 [%1] 正被另一用户使用,请稍后再试.").arg(SGroupTable));
}

}  // namespace

bool MemberListNames(const QString& members, const QString& user)
{
    for (const QString& piece : SplitText(members, QStringLiteral(";"), false))
        if (piece.compare(user, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TUserAccount LoginUser(const QString& databaseName, const QString& name, const QString& password)
{
    TQuery query;
    query.SetDatabaseName(databaseName);
    Prepare(query, QStringLiteral("select A1, A2, A3 from %1 where A1 = :1").arg(SUserTable), {name});
    query.Open();
    if (query.Eof())
        throw Exception(QStringLiteral("用户名不存在."));
    const TUserAccount account{query.Fields(0)->AsString(), query.Fields(2)->AsString()};
    const QString stored = query.Fields(1)->AsString();
    query.Close();
    if (!VerifyPassword(stored, password))
        throw Exception(QStringLiteral("密码错误."));
    if (IsClearPassword(stored)) {
        // The hash is made before the write, which then holds no lock for its time.
        Prepare(query, QStringLiteral("update %1 set A2 = :1 where A1 = :2 and A2 = :3").arg(SUserTable),
                {HashPassword(password), account.Name, stored});
        query.ExecSQL();
    }
    return account;
}

void CheckUserTableNames(const QString& table, TDataSet* dataset)
{
    const auto text = [dataset](const char* column) {
        const TField* field = dataset->FindField(QLatin1String(column));
        return field ? field->AsString() : QString();
    };
    if (IsTable(table, SGroupTable)) {
        CheckRightsName(text("A1"));
    } else if (IsTable(table, SUserTable)) {
        if (const QString name = text("A1"); name.contains(u';'))
            throw Exception(Format(SInvalidName, name));
        CheckRightsName(text("A3"));
    }
}

QString UserNameOf(const QString& table, TDataSet* dataset)
{
    if (!IsTable(table, SUserTable))
        return {};
    const TField* field = dataset->FindField(QStringLiteral("A1"));
    return field ? field->AsString() : QString();
}

void RenameGroupMember(TCustomConnection* conn, const QString& name, const QString& newName)
{
    if (name.isEmpty() || name == newName)
        return;
    TQuery query;
    query.SetConnection(conn);
    if (AnotherUserSharesName(query, name))
        return;
    QStringList groups;
    Prepare(query, QStringLiteral("select A1, A2 from ") + SGroupTable, {});
    for (query.Open(); !query.Eof(); query.Next())
        if (MemberListNames(query.Fields(1)->AsString(), name))
            groups << query.Fields(0)->AsString();
    query.Close();
    for (const QString& group : groups)
        RenameInGroup(query, group, name, newName);
}
