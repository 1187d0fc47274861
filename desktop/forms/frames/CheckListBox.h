#pragma once
#include "desktop/forms/frames/CaptionedFrame.h"
#include "core/forms/document/CheckListStatus.h"
#include "core/common/ParamList.h"
#include <QStringList>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class TFmDefinedForm;
class TFormTreeSource;
namespace Ui { class TFmCheckListBox; }

// The input frame of a 复选框 control: a captioned list of check boxes whose items
// (text and code) come from statements, loaded once when the form is built or again
// on every selection change of a tree it follows. It reports the checked items'
// texts and codes; in single-choice mode exactly one item can be checked.
class TFmCheckListBox : public TCaptionedFrame {
    Q_OBJECT
public:
    explicit TFmCheckListBox(QWidget* parent = nullptr);
    ~TFmCheckListBox() override;

    QListWidget* CheckListBox1() const;
    QMenu* PopupMenu1() const { return FPopupMenu1; }
    QAction* SortedMenu = nullptr;
    QAction* ToggleMenu = nullptr;
    // The defined form the frame sits in, found when it was made; none outside one.
    TFmDefinedForm* OwnerForm() const { return FOwnerForm; }

    bool SingleChoice() const { return FSingleChoice; }
    void SetSingleChoice(bool on);
    bool Sorted() const { return FSorted; }
    // Turning sorting on sorts the items there are.
    void SetSorted(bool on);
    // One item source: its statement, and the condition under which a tree's leaf
    // takes it (empty: always).
    void AddConditionalSql(const QString& condition, const QString& query);
    // Loads the items once from every statement, conditions aside, and checks them.
    void LoadFromAllSql();
    // Follows the tree: its selection's items replace the list, checked again.
    void FillForTreeNode(TFormTreeSource& tree);
    // Replaces the items and checks every one, or the first in single-choice mode.
    void SetItems(TStringItems items);
    QList<TCheckListLine> Lines() const;

    void SetCaptionMethod(const QString& caption);
    QString GetCheckValidString() const;
    QWidget* GetFocusControl() const;
    QString GetStatus() const;
    void SetStatus(const QString& status);
    // The marks of saved lines: an item is checked when the first saved line with its
    // text and code is checked (in single-choice mode only the first such item).
    void ApplyMarks(const QList<TCheckListLine>& saved);
    void SetResultString(TParamList& results, const QString& prefix) const;

    void ToggleMenuClick();
    void SortedMenuClick();
    void PopupMenu1Popup();
    // A check box changed by the user: in single-choice mode exactly that item ends
    // up checked, even when the click meant to uncheck it.
    void CheckListBox1ClickCheck(QListWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Replaces the items by the lines, marks as given, with one repaint.
    void FillList(const QList<TCheckListLine>& lines);
    // Sets every mark at once (the user's check handler stays out of it).
    template <class Mark>
    void SetMarks(Mark mark);

    Ui::TFmCheckListBox* ui;
    QMenu* FPopupMenu1;
    TFmDefinedForm* FOwnerForm = nullptr;
    QStringList FItemConditions;
    QStringList FItemQueries;
    bool FSingleChoice = false;
    bool FSorted = false;
    bool FSettingMarks = false;
};
