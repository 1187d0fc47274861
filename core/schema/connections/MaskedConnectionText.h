#pragma once
#include <QList>
#include <QString>

// A connection string behind a box that shows it with its passwords masked while the
// user types: the real text, what is shown, and how a change of the shown text falls
// on the real one. A change outside a mask lands at the same place of the real text;
// one that touches the inside of a mask replaces that whole password by what was
// typed there (as the password boxes do); typing right after a mask goes on with that
// password, so a new one is typed key by key without ever standing on screen. A text
// set as a whole (pasted, or set by a program) keeps the stored password wherever it
// still shows the mask.
class TMaskedConnectionText {
public:
    void SetText(const QString& text);
    const QString& Text() const { return FText; }
    const QString& Shown() const { return FShown; }

    // The shown text became `shown`; `cursor` is where the cursor stands after a typed
    // change, -1 when the text was set as a whole. Returns where the cursor belongs in
    // the new Shown().
    int TakeShown(const QString& shown, int cursor);

private:
    struct TMask {
        int ShownStart, ShownEnd;  // the mask in Shown()
        int TextStart, TextEnd;    // the password it stands for in Text()
    };
    void Remask();
    int ToText(int shownPos) const;
    int ToShown(int textPos) const;
    QString FText;
    QString FShown;
    QList<TMask> FMasks;
};
