#pragma once
#include "web/application/WebAppPage.h"
#include <QStringList>

class TWebRequestUploads;
struct TDocumentRow;

// The page "query": a stored file of the served database, named by its identity
// (id1 and id2) or its document number (filenum), shown to a user who may open its
// folder. The file is logged and put first in the user's recent files, then
// rendered by its extension: form, query and chart documents through their runners,
// HTML inside the page, everything else as a download. A request that names no
// file shows the default query page. The body is made once per request, however
// many tags the template has.
class Tquery : public TWebAppPage {
protected:
    void Serve(TWebContext& context) override;

private:
    QStringList PageLines(TWebContext& context, TWebRequestUploads& uploads);
    void RunStoredFile(TWebContext& context, const TDocumentRow& row, QStringList& lines, TWebRequestUploads& uploads);
};
