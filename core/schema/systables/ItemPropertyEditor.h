#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;

// What the record editor may do with one column of the current record.
enum TColumnRuleFlag {
    cefRequired = 1,       // an empty value is refused
    cefCoded = 4,          // the texts of the choices are offered, their codes stored
    cefChoice = 8,         // the value must be one of the choices
    cefCombine = 16,       // several choices, stored joined by ";"
    cefPassword = 16384,   // typed into a masked input
};

struct TColumnEditRule {
    int Flags = 0;
    QStringList Choices;
    QList<int> Codes;  // one per choice when the choices carry codes
};

// Writes the record as its table's rules ask, in place of the dataset's own Post.
// When it raises, the record is as the editor filled it, in the editing state.
using TRecordPost = std::function<void()>;

// The record editor of the defined-forms subsystem edits the current record of a
// dataset (in the editing state) column by column; on OK it writes it through
// `post` (showing the message of a write refused and letting the user correct it),
// and cancels otherwise. Until that subsystem installs it, EditItemProperties says
// plainly that it is not available.
class TItemPropertyEditor {
public:
    virtual ~TItemPropertyEditor() = default;
    virtual bool Edit(TDataSet* dataset, const QList<TColumnEditRule>& rules, const QString& captionSuffix,
                      const TRecordPost& post) = 0;
};

void SetItemPropertyEditor(TItemPropertyEditor* editor);  // not owned; nullptr removes it
bool EditItemProperties(TDataSet* dataset, const QList<TColumnEditRule>& rules, const QString& captionSuffix,
                        const TRecordPost& post);
