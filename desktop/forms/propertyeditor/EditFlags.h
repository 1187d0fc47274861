#pragma once
#include <QList>
#include <QStringList>
#include <optional>

// How the property editor edits one row: flag bits and an optional choice list.
enum TEditFlag {
    EditFlagRequired = 1,
    EditFlagWildcards = 2,
    EditFlagCoded = 4,
    EditFlagInList = 8,
    EditFlagMultiChoice = 16,
    EditFlagFieldList = 32,
    EditFlagExpression = 512,
    EditFlagAdoConnection = 4096,
    EditFlagDbExpressConnection = 8192,
    EditFlagMasked = 16384,
    EditFlagColor = 32768,
    EditFlagScrambled = 2097152,
};

// Marks a value control carries for the checks on OK, besides the flags above.
enum TCheckMark { CheckMarkInteger = 1024, CheckMarkDecimal = 2048 };

struct TColumnEditFlag {
    int Flags = 0;
    std::optional<QStringList> Choices;  // a combo box when set
    QList<int> Codes;                    // a coded row: the code of each choice
};

// One entry per row; rows past the end have no flags and no choices.
using TColumnEditFlags = QList<TColumnEditFlag>;

// Adds flags to the row (entries appended up to it) and replaces its choice list.
void AddColumnEditFlags(TColumnEditFlags& columnFlags, const std::optional<QStringList>& choices, int column, int flags);
// The same for a row whose choices carry codes (one per choice, in their order).
void AddColumnEditFlags(TColumnEditFlags& columnFlags, const QStringList& choices, const QList<int>& codes, int column,
                        int flags);
