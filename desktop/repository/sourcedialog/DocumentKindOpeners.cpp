/*
 * Registers one opener for each document kind under its extension without the dot. An opener reads
 * the whole document by its path and passes the bytes, with the database name and path, to the
 * function that opens that kind.
 */
#include "desktop/repository/sourcedialog/DocumentKindOpeners.h"
#include "core/common/db/DocumentStore.h"
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "core/query/ParseAna.h"
#include "core/query/QueryRunners.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"

namespace {

// Runs while the arguments of the open call are evaluated, so a load that raises stops the opener
// before any window is made.
QByteArray ContentOf(const TDocumentToOpen& document)
{
    QByteArray content;
    LoadDocumentStream(content, document.Path);
    return content;
}

} // namespace

void InstallDocumentKindOpeners()
{
    SetDocumentOpener(QStringLiteral("FRM"), [](const TDocumentToOpen& d) {
        OpenFormDocument(ContentOf(d), d.DatabaseName, d.Path, d.EditMode, nullptr);
    });
    SetDocumentOpener(QStringLiteral("QRY"), [](const TDocumentToOpen& d) {
        OpenQueryDocument(ContentOf(d), d.DatabaseName, d.Path, d.EditMode);
    });
    SetDocumentOpener(QStringLiteral("ANA"), [](const TDocumentToOpen& d) {
        OpenAnalysisDocument(ContentOf(d), d.DatabaseName, d.Path, d.EditMode);
    });
    SetDocumentOpener(QStringLiteral("DBT"), [](const TDocumentToOpen& d) {
        OpenBatchDocument(ContentOf(d), d.DatabaseName, d.Path, d.EditMode);
    });
    // EditMode is not passed on, as it makes no difference to this kind.
    SetDocumentOpener(QStringLiteral("TSK"), [](const TDocumentToOpen& d) {
        OpenTaskDocument(ContentOf(d), d.DatabaseName, d.Path);
    });
}
