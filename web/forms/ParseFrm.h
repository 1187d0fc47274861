#pragma once
#include "core/common/ParamList.h"
#include "core/forms/document/FormDocument.h"
#include <QStringList>
#include <memory>
#include <optional>

class TExpression;
class TFormStatements;
class TQuery;

// What a form page is asked with: whether the user asked for the form again with
// its lookups filled (seek), and the numbers that named the document, from which
// the buttons' targets are made: "filenum=3", else "id1=5&id2=7".
struct TFormRequest {
    bool Seek = false;
    std::optional<qint64> FileNum;
    qint64 Id1 = 0;
    qint64 Id2 = 0;
    QString ActionQuery() const;
};

// A form document as the HTML form of a page: the title, the script library, the
// form "form1" with one group of HTML controls per control of the document laid out
// in rows, the buttons, and the script with ValidateForm(), AdjustParams() and the
// start-up statements that restore what the session posted last. One per request.
class TParseFrm {
public:
    // contentFields: the fields the session posted last, "name=value" each.
    TParseFrm(const QString& alias, const TStringItems& contentFields, const TFormRequest& request,
              const QString& scriptLibrary, TFormStatements& statements);
    ~TParseFrm();
    TParseFrm(const TParseFrm&) = delete;
    TParseFrm& operator=(const TParseFrm&) = delete;

    // Writes the page of the document; with append after what lines holds, else in
    // its place. A bad document raises before lines changes.
    void WriteFormPage(QStringList& lines, const QStringList& documentLines, bool append);

    // The HTML names of the page's password boxes: the session never keeps their
    // values.
    const QStringList& PasswordFields() const { return FPasswordFields; }

    enum class THeaderStyle { Banner, Band };
    void WriteSectionHeader(const QString& caption, THeaderStyle style);
    void WriteComboBox(const TFormElement& control);
    void WriteRadioGroup(const TFormElement& control);
    void WriteEditBox(const TFormElement& control);
    void WriteCheckBoxes(const TFormElement& control);
    void WriteTableControl(const TFormElement& control);
    void WriteTimeControl(const TFormElement& control);
    void WriteListControl(const TFormElement& control, bool tree);
    void FillEnumItems(const TFormElement& control, TStringItems& items);
    // The value of a lookup statement run with the page's dialog parameters:
    // "[未找到]" without a row, "[查询错误]" when it fails, never an exception.
    void LookupValue(const QString& sql, QString& text, QString& number);
    // Two-digit options 0 .. count-1 in steps of step, then the select's end.
    void WriteNumberOptions(int count, int step);
    void WriteInitScript(const QString& name, bool severalValues);
    // Appends the options of one level statement (open on the list query) and the
    // blocks of the change function that fill the dependent lists of each leaf.
    void WriteTreeData(QStringList& options, TStringItems& body, const TStringItems& targets,
                       const TStringItems& sources, bool numberColumn, TQuery& tree);
    static void RankSortedItems(TStringItems& lines);
    static QString RecordFieldsText(TQuery& dataset, bool labels);
    static int VisibleFieldCount(TQuery& dataset);
    // The texts of a tree row's levels as the dependent grid's caption: "a->b->c".
    static QString RecordPathText(const QStringList& levelTexts);

private:
    void LookupStep(const TFormElement& control, const QString& fieldName, bool numbered);
    QStringList SavedValues(const QString& name) const;
    const TFormElement* FRoot = nullptr;

    QString FAlias;
    QStringList FLines;
    QStringList FStartupScript;
    TStringItems FSavedState;
    QStringList FValidateLines;
    QStringList FAdjustLines;
    TParamList FDialogParams;
    QStringList FPasswordFields;
    TFormRequest FRequest;
    QString FScriptLibrary;
    TFormStatements& FStatements;
    std::unique_ptr<TQuery> FListQuery;
    std::unique_ptr<TQuery> FItemQuery;
    std::unique_ptr<TExpression> FCondition;
    bool FSaveState = false;
    bool FQueryButton = false;
    int FNodeCounter = 0;
    int FItemCounter = 0;
};

// Sort order of the dependent-list lines: by the part after the first "|", letters
// compared as capitals, Chinese by its code page order.
int CompareItemTexts(const QString& a, const QString& b);

// The message of a Web布局 that is no list of whole numbers.
inline const QString SInvalidWebLayout = QStringLiteral("页面布局无效,有效格式为 [第1行列数,第2行列数,...].");
