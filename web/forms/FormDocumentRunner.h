#pragma once
#include <QStringList>

#include "web/forms/ParseFrm.h"

class TFormStatements;
struct TWebDocumentRun;

// What the run's request asks of a form: seek, and the validated numbers of the
// document that posts go back to.
TFormRequest FormRequestOf(const TWebDocumentRun& run);

// The page of a stored form document: the HTML form the query page shows, with the
// values the session posted last. Its buttons post back to the document that named
// it (by filenum when the request asked by it, else by id1 and id2). The names of
// its password boxes go to the session, whose posted fields never keep them.
void RunFormDocument(TWebDocumentRun& run, TFormStatements& statements);

// The page of a form document the run names (a query's dialog form) into lines,
// after what they hold (append) or in their place, made as RunFormDocument makes the
// run's own: its buttons post back to the run's document, its password boxes are
// named in the session. A bad form raises before lines change.
void WriteFormDocumentPage(TWebDocumentRun& run, const QStringList& formLines, QStringList& lines, bool append,
                           TFormStatements& statements);

// Installs RunFormDocument as the query page's runner of form documents, its
// statements run by the web's statement runners on the served database.
void InstallFormDocumentRunner();
