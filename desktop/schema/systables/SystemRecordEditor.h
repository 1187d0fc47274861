#pragma once
#include "core/schema/systables/ItemPropertyEditor.h"

// The record editor of the system-table manager: the property dialog over one row
// that holds the record's values as texts. A password is never put into the row:
// its input starts empty and an empty input keeps the stored password. A coded
// column shows the text of its code and stores the code of the chosen text. Values
// are written back only where the user changed them, then posted; a refused post
// shows the database's message and opens the dialog again with what was typed.
class TSystemRecordEditor : public TItemPropertyEditor {
public:
    bool Edit(TDataSet* dataset, const QList<TColumnEditRule>& rules, const QString& captionSuffix,
              const TRecordPost& post) override;
};

// Makes the dialog the record editor of the system-table commands.
void InstallSystemRecordEditor();
