#pragma once
#include <QStringList>
#include <QWidget>
#include <pugixml.hpp>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabBar;
class QTextEdit;
class QToolButton;

// An editor for SQL expressions and statements: the expression on top, and below it
// a palette of keywords in tabs (read from "XML/Express.xml") whose entries go into
// the expression with a click; tool buttons insert tables and columns, repository
// documents and folders, files and folders. Any window may embed it.
class TFmExpresser : public QWidget {
    Q_OBJECT
public:
    explicit TFmExpresser(QWidget* parent = nullptr);
    ~TFmExpresser() override;

    QString GetExpressionText() const;
    // Sets the text with the caret at its end.
    void SetExpressionText(const QString& text);
    // Words appended to the list of every tab.
    void SetExtraKeywords(const QStringList& words);
    void ApplyOptions();
    void LoadPaletteTabs();
    // Replaces the selection (or inserts at the caret) with text and one blank.
    void InsertText(const QString& text);

    QTextEdit* ExpressEdit;
    QTabBar* TabControl1;
    QListWidget* KeywordBox;
    QToolButton* TableBtn;
    QToolButton* OpenDBFileBtn;
    QToolButton* OpenDBFolderBtn;
    QToolButton* OpenFileBtn;
    QToolButton* OpenFolderBtn;
    QToolButton* WordWrapBtn;
    QMenu* PopupMenu1;
    QAction* HintMenu;

    bool ShowComments = false;
    int ShownTab = 0;
    int CaretPos = 0;
    QStringList Comments;
    QStringList ExtraKeywords;

    void TabControl1Change();
    void KeywordBoxMouseDown();
    void KeywordBoxClick(QListWidgetItem* item);
    void KeywordBoxMouseMove(QListWidgetItem* item);
    void HintMenuClick();
    void WordWrapBtnClick();
    void ExpressEditSelectionChange();
    void TableBtnClick();
    void OpenDBFileBtnClick();
    void OpenDBFolderBtnClick();
    void OpenFileBtnClick();
    void OpenFolderBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetWordWrap(bool wrap);
    pugi::xml_document FPalette;
    QList<int> FTabSelection;  // the entry selected when the list last showed each tab
};

// The tab shown when the last frame went, shown again by the next one of the run.
extern int ExpressTabIndex;
