#pragma once
#include "core/common/ParamList.h"
#include <QString>

class TQueryMacroList;
struct TMacroBinding;

// The macros of a statement the web runs: the items of the parameter list, then
// "$$web.username" for the logged-in user (an item of that name comes first and
// wins). A quoted item is a value from the request and so is the user's name: they
// enter the statement as quoted literals (or, inside a quoted text, with their
// quotes doubled), a number only when they are one; the other items are the
// document's own text and go in as written. The text is expanded in one pass,
// longest name first, so "$$index1" never matches inside "$$index10" and no value is
// expanded again. A value that cannot go in raises with the reason.
QString ExpandWebMacros(const QString& text, const TParamList& params, const QString& userName);

// The same for the user of the request the calling thread serves.
QString ExpandWebMacros(const QString& text, const TParamList& params);

// The bound form of that expansion (MacroSplicing.h): values that stand whole become
// the binding's parameters, so the text is the same for other values.
QString ExpandWebMacros(const QString& text, const TParamList& params, TMacroBinding& binding);

// The list as the splice reads it.
TQueryMacroList WebMacroList(const TParamList& params, const QString& userName);
