#pragma once
#include "core/schema/mapmanager/MappingList.h"

// Edits the mapper's current row (being appended or edited) in the property
// dialog, one input per visible column: the name required and one of nameChoices
// unless it is a pattern, the display name required, yes/no and the engine picked
// from their lists, the password masked and stored scrambled, the connection,
// expression and colour columns with their choosers. OK posts the row (a refused
// post shows the database's message and keeps the dialog open); Cancel cancels it.
bool EditMappingRecord(TMapper* mapper, TMappingLevel level, const QStringList& nameChoices, const QString& caption);
