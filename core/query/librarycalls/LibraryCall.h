#pragma once
#include "core/query/librarycalls/CallPrototype.h"
#include "core/query/librarycalls/LibraryCallPolicy.h"
#include <QList>

struct TLibraryCallPolicy;

// The text buffer a buffer argument points at: 255 bytes, terminator included.
inline constexpr int LibraryBufferSize = 255;

// One macro a call gives: the function's result or a buffer's final text.
struct TLibraryCallEntry {
    QString Name;
    QString Value;
    int Type = 0;  // field-type code: 1 text, 3 integer
    bool operator==(const TLibraryCallEntry&) const = default;
};

// Calls the function at `address` with the shape's arguments (C calling convention;
// texts as code page 936) and gives its result under resultName (shapes 5 to 12)
// and the buffer's text under its name (shapes 7, 9, 10, 11), in that order. An
// integer argument that is no whole number raises before the call. A buffer's
// initial text longer than the buffer is cut; a function that writes past the
// buffer is caught by the guard bytes behind it and raises.
QList<TLibraryCallEntry> CallLibraryFunction(void* address, const TCallPrototype& prototype, const QString& resultName,
                                             const QString& function);

// The whole call of one macro: checks the policy, loads the library from the
// extension folder, finds the function, calls it and unloads the library again,
// logging the call. nameList and valueList as for ClassifyCallPrototype.
QList<TLibraryCallEntry> RunLibraryCall(const TLibraryCallPolicy& policy, const QString& resultName,
                                        const QString& library, const QString& function, const QString& nameList,
                                        const QString& valueList, TLibraryCallRun run);
