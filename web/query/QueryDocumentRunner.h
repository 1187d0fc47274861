#pragma once
struct TWebDocumentRun;

// A stored query document on the query page: its dialog form, its workbook upload
// page or stored workbook when it needs input, else its run, answered with the
// result page or the filled workbook.
void RunQueryDocument(TWebDocumentRun& run);

// Installs the web's query engine services and RunQueryDocument as the query page's
// runner of query documents.
void InstallQueryDocumentRunner();
