#pragma once
#include <QString>
#include <functional>

class TWebContext;

// The page producer: the template file (in the extension's folder) with its script
// run and its transparent tags replaced by body(), which is asked at most once
// however many tags there are.
QString ProducePage(TWebContext& context, const QString& templateFile, const std::function<QString()>& body);
