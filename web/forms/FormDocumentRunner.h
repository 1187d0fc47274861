#pragma once
class TFormStatements;
struct TWebDocumentRun;

// The page of a stored form document: the HTML form the query page shows, with the
// values the session posted last. Its buttons post back to the document that named
// it (by filenum when the request asked by it, else by id1 and id2). The names of
// its password boxes go to the session, whose posted fields never keep them.
void RunFormDocument(TWebDocumentRun& run, TFormStatements& statements);

// Installs RunFormDocument as the query page's runner of form documents, its
// statements run by the web's statement runners on the served database.
void InstallFormDocumentRunner();
