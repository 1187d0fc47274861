/*
 * Builds the macro list from a statement's parameters and the user's name, and hands it to the
 * query splicer. The overloads differ in where the user name comes from and whether values are
 * spliced in or bound.
 */
#include "web/runners/WebMacros.h"
#include "core/query/MacroSplicing.h"
#include "core/query/QueryMacroList.h"
#include "platform/web/SessionValues.h"
#include "web/application/WebRequestScope.h"

TQueryMacroList WebMacroList(const TParamList& params, const QString& userName)
{
    TQueryMacroList list;
    // Entries keep the items' places: a secret's macro becomes ":" + its position,
    // the parameter bound from the same list.
    for (const TStringItem& item : params)
        list.Append(TMacroEntry{item.Text, item.Object, item.Quoted ? TMacroOrigin::Value : TMacroOrigin::Author, false,
                                item.Secret});
    // Appended after the items so that it shifts none of their positions, and marked as a value
    // because the name is not the document's own text.
    TMacroEntry user{QStringLiteral("web.username:") + userName, ParamType::String, TMacroOrigin::Value};
    user.NameOnly = true;
    list.Append(user);
    return list;
}

QString ExpandWebMacros(const QString& text, const TParamList& params, const QString& userName)
{
    return ExpandQueryMacros(text, WebMacroList(params, userName));
}

QString ExpandWebMacros(const QString& text, const TParamList& params)
{
    // Needs a thread that is serving a request, as the user is read from that request's session.
    return ExpandWebMacros(text, params, CurrentSessionValue(UserIDValue));
}

QString ExpandWebMacros(const QString& text, const TParamList& params, TMacroBinding& binding)
{
    return ExpandQueryMacros(text, WebMacroList(params, CurrentSessionValue(UserIDValue)), TSpliceMode::Sql, nullptr,
                             &binding);
}
