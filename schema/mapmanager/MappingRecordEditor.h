#pragma once
#include "schema/mapmanager/MappingList.h"

// Edits the mapper's current row (being appended or edited) in the property
// dialog: one labelled input per visible column, the name required and one of
// nameChoices unless it is a pattern, the display name required, yes/no and the
// engine picked from their lists, the password masked. OK writes the inputs into the
// row and posts it; when the post is refused the database's message is shown and
// the dialog comes back with what was typed. Cancel cancels the row.
bool EditMappingRecord(TMapper* mapper, TMappingLevel level, const QStringList& nameChoices, const QString& caption);
