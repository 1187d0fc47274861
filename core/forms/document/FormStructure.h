#pragma once
#include "core/forms/document/FormDocument.h"
#include <optional>

// What the root, a page and the common attributes of a control say, read by the
// rules of each attribute. Reading raises the conversion error of a bad attribute.

// Alignment codes of 排列: 0 none, 1 top, 2 bottom, 3 left, 4 right, 5 client.
enum TAlignCode { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5 };

// Where a control (or the window) goes: what is missing keeps the running position
// or the frame's own size.
struct TPlacement {
    std::optional<int> Left, Top, Width, Height, Align;
};

struct TFormRootAttributes {
    QString Caption;           // "窗体" when the root has none
    QString Name;
    TPlacement Placement;
    bool SaveState = true;
    bool ConfirmSubmit = false;
    bool MultiLineTabs = false;
    std::optional<int> TabStyle;  // 0 tabs, 1 buttons, 2 flat buttons
    bool IsDialog = true;
};
TFormRootAttributes ReadRootAttributes(const TFormElement& root);

struct TFormPageAttributes {
    QString Caption;
    bool HidesPages = false;   // the caption is "{Hide}" in any letter case
    bool Highlighted = false;
};
TFormPageAttributes ReadPageAttributes(const TFormElement& page);

struct TControlAttributes {
    std::optional<QString> Name;  // present, even empty
    TPlacement Placement;
    QString Caption;
    bool Splitter = false;
    // The name under which the control gives results and keeps state: empty for none.
    QString ResultName() const { return Name.value_or(QString()); }
};
TControlAttributes ReadControlAttributes(const TFormElement& control);
