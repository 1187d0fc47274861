#pragma once
#include <QList>
#include <QString>
#include <QStringView>

// The forms a macro list answers to after "$$" or "&": each item's name and its
// position form ("index" + n after "$$", n after "&"). Where several stand at one
// place of a text the longest wins ("index10" before "index1", "ab" before "a"),
// and of forms of equal length the one added first. A form added with anyCase
// matches without regard to the case of Latin letters (a column name that the
// engine folds); every other character, and every other form, matches exactly.
class TMacroNames {
public:
    struct TMatch {
        qsizetype Item = -1;  // the item whose form stands there, -1 for none
        qsizetype Length = 0; // the form's length
    };

    // An empty form is never added: an item without a name answers to its position only.
    void Add(qsizetype item, const QString& form, bool anyCase = false);

    // The longest form standing in text at `from`; with bounded it must end at a
    // token delimiter or at the end of the text.
    TMatch LongestAt(QStringView text, qsizetype from, bool bounded) const;

    // The forms longer than `form` that begin with it: where none of them stands,
    // `form` has its place.
    TMacroNames LongerThan(QStringView form) const;
    bool IsEmpty() const { return FForms.isEmpty(); }

private:
    struct TForm {
        qsizetype Item;
        QString Text;
        bool AnyCase;
    };
    QList<TForm> FForms;
};
