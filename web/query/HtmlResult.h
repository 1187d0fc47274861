#pragma once
#include "web/query/WorkbookDownload.h"

#include <QStringList>
#include <optional>

class TParseQuery;

// The output style a query document asks for on the web: "Web输出风格", 8 when
// absent; a value that is no whole number raises the conversion error.
int WebOutputStyle(const TParseQuery& query);

// One paragraph of a run's messages: the text escaped, after the hint picture
// (isHint) or the exclamation mark when withIcon.
QString HintParagraph(const QString& text, bool isHint, bool withIcon);

// What the browser gets after a run that yields a result table, the first that
// applies: the document's no-data hint (its macros expanded as text) for an empty
// result; "[title] 已经执行完成." when the result only went into an output table;
// the filled workbook when the document names one (returned, the lines left
// alone); else the result in the document's output style: 3 a list, 5 and 9 to 14
// record cards, any other a table. Every text from a run goes out escaped.
std::optional<TWorkbookDownload> WriteHtmlResult(TParseQuery& query, QStringList& lines);
