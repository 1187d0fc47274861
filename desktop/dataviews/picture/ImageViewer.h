#pragma once
#include "desktop/shell/Frame.h"

class QFrame;
class QLabel;
class TDBImage;

// A frame around one picture of a dataset's blob field: load a picture file into the
// field, save the shown picture, stretch it, and move through the rows with Page Up,
// Page Down, Home and End. The frame also answers the copy, cut, paste and stretch
// commands while its picture has the focus.
class TFmImageViewer : public TFrame {
    Q_OBJECT
public:
    explicit TFmImageViewer(QWidget* parent = nullptr);

    QFrame* Bevel1;
    QLabel* CaptionLabel;
    TDBImage* DBImage1;

    Q_INVOKABLE void OpenMethod();
    Q_INVOKABLE bool GetOpenMethodEnabled();
    Q_INVOKABLE void SaveAsMethod();
    Q_INVOKABLE void ApplyOptions();
    Q_INVOKABLE void SetCaptionMethod(const QString& text);
    Q_INVOKABLE void CopyMethod();
    Q_INVOKABLE bool GetCopyMethodEnabled();
    Q_INVOKABLE void CutMethod();
    Q_INVOKABLE bool GetCutMethodEnabled();
    Q_INVOKABLE void PasteMethod();
    Q_INVOKABLE bool GetPasteMethodEnabled();
    Q_INVOKABLE void DBImageStretch();
    Q_INVOKABLE bool GetDBImageStretchEnabled() { return true; }
    Q_INVOKABLE bool GetDBImageStretchChecked();
    // Row keys of the picture; true when the key was one of them.
    bool DBImage1KeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
