/*
 * Rewrites a statement's parameters to "?" binds and keeps the list that supplies their values.
 * ParseSqlParams walks the scanner's tokens once, rebuilding the list and recording which entry
 * each "?" takes. "a=:x or b=:X or c=?" becomes "a=? or b=? or c=?" with BindOrder 0, 0, 1.
 */
#include "platform/data/Params.h"
#include "platform/data/SqlScanner.h"
#include "platform/base/Exception.h"

TParam* TParams::FindParam(const QString& name)
{
    // The pointer goes into the list itself, so it must not be kept across an append or clear.
    for (TParam& p : *this)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name)
{
    if (TParam* p = FindParam(name))
        return *p;
    throw Exception(QStringLiteral("参数 [%1] 没有找到.").arg(name));
}

TParsedSql ParseSqlParams(const QString& sql, TParams* params)
{
    // Copied before the clear, since values already set are looked up here by name.
    TParams old = *params;
    params->clear();
    TParsedSql out;
    int last = 0;
    for (const TSqlToken& t : ScanSql(sql)) {
        if (t.K != TSqlToken::Param)
            continue;
        out.Sql += sql.mid(last, t.Start - last) + u'?';
        last = t.Start + t.Length;
        int index = -1;
        // An unnamed "?" skips the search, so each one becomes a parameter of its own.
        if (!t.Text.isEmpty()) {
            for (int i = 0; i < params->size(); ++i)
                if ((*params)[i].Name.compare(t.Text, Qt::CaseInsensitive) == 0)
                    index = i;
        }
        if (index < 0) {
            TParam p;
            p.Name = t.Text;
            // Values set before the text changed stay with their names.
            if (!p.Name.isEmpty())
                if (const TParam* prev = old.FindParam(p.Name))
                    p = *prev;
            params->append(p);
            index = int(params->size()) - 1;
        }
        out.BindOrder.append(index);
    }
    out.Sql += sql.mid(last);
    return out;
}
