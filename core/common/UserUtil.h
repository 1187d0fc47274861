#pragma once
// The headless helpers of UserUtil: font texts, name=value pairs, caption suffixes,
// help topics, the keyed cache of parameter lists, one-line list texts and the
// name check. (The message boxes and the help window live with the windows.)
#include "core/common/ParamList.h"
#include <QHash>
#include <QString>

// A font as the settings file stores it: ten items joined by ",".
struct TFontSpec {
    QString Name = QStringLiteral("宋体");
    int Size = 9;         // points
    int Color = 0;        // colour value (platform/base/Colors.h)
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Charset = 134;    // GB2312
    int Height = -12;     // pixels; negative: without internal leading
    int Pitch = 0;        // 0 default, 1 variable, 2 fixed
    bool operator==(const TFontSpec&) const = default;
};

// "宋体,9,0,1,0,0,0,134,-12,0" for a 9-point bold black SimSun.
QString FontToString(const TFontSpec& font);
// Sets font from a font text and gives true; a text that is not exactly ten items
// with whole numbers where numbers belong leaves font unchanged and gives false.
bool StringToFont(TFontSpec& font, const QString& text);

// The text before the first "=", trimmed; empty when there is none.
QString NameOfPair(const QString& text);
// The text after the first "=", trimmed; the whole text trimmed when there is none.
QString ValueOfPair(const QString& text);
// The caption up to the first " - [" that SetCaptionSuffix added.
QString StripCaptionSuffix(const QString& caption);

// The page of a help topic: Help/HTML/<topic>.htm in the program folder.
QString HelpTopicFile(const QString& topic);

// OneLineListText: each item's text, "&??OB" and its object in decimal, joined by
// "&??ET"; then every CR written as "&??RE" (LF stays). Secret items are left out.
QString EncodeOneLineList(const TStringItems& list);
// list becomes the items of text. An item without "&??OB" gets object 0. A text after
// "&??OB" that is no whole number (a cut text) raises Exception naming it and leaves
// list unchanged.
void DecodeOneLineList(const QString& text, TStringItems& list);

// The keyed cache of parameter lists (the main window owns one): keys compare
// without regard to letter case; entries are only ever added.
class TListCache {
public:
    // When the cache holds key, list becomes a copy of the cached list: true.
    bool Load(TStringItems& list, const QString& key) const;
    // Adds key with a copy of list unless the cache already holds key.
    void Store(const TStringItems& list, const QString& key);
    qsizetype Size() const { return FItems.size(); }

private:
    QHash<QString, TStringItems> FItems;  // by case-folded key
};

bool LoadCachedList(const TListCache& cache, TStringItems& list, const QString& key);
void StoreCachedList(TListCache& cache, const TStringItems& list, const QString& key);

// Takes out of list every item that other holds too (same text, exact case, and
// unless textOnly the same object); the rest keep their order. Two-list choosers
// offer only what is not chosen yet.
void RemoveListedItems(TStringItems& list, const TStringItems& other, bool textOnly);

// Raises "名称 [%s] 非法." for a name that cannot serve as a repository or file name:
// empty, ".", "..", or holding \ / : * ? " < > |, a control character or NUL.
void CheckItemName(const QString& name);
bool IsValidItemName(const QString& name);
