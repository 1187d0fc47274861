#pragma once

// Installs the openers of the document kinds whose windows are built: forms
// (".FRM") run in the form runner, query (".QRY"), analysis (".ANA") and batch
// (".DBT") documents run, and open in the XML designer when edited or empty; task
// documents (".TSK") always open in the designer. Each loads the document by its
// path; a missing folder or document raises "[%s] 没有找到." and opens nothing.
void InstallDocumentKindOpeners();
