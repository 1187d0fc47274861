#pragma once
#include "desktop/charts/SheetBindings.h"

#include <QObject>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QWidget;

// Binds a property sheet's controls to the objects they edit, by its table
// (SheetBindings.h): loads each control from its property and writes the property
// at once on every change. Controls of removed pages are skipped. What a control
// couples beyond its own property the sheet adds through Written.
class TSheetBinder : public QObject {
    Q_OBJECT
public:
    using TRootOf = std::function<QObject*(TBindRoot)>;
    TSheetBinder(QWidget* sheet, const QList<TSheetBinding>& table, TRootOf rootOf);

    // Connects every control of the table the sheet has; once.
    void Connect();
    // Loads the controls of the bindings on the root (every binding when none is given).
    void Load(std::optional<TBindRoot> root = std::nullopt);
    void LoadBinding(const TSheetBinding& binding);
    // Writes one control's value into its property, as its handler does.
    void Store(const TSheetBinding& binding);
    const TSheetBinding* Find(const QString& control) const;

    // A radio group's chosen item (its buttons named after it, "_" and the index).
    static QButtonGroup* RadioButtons(QGroupBox* group);
    static int RadioIndex(QGroupBox* group);
    static void SetRadioIndex(QGroupBox* group, int index);

    // After each write by a control.
    std::function<void(const TSheetBinding&)> Written;
    // Whether an apply button may write now (the shape's size boxes); always when unset.
    std::function<bool(const TSheetBinding&)> MayApply;
    // True while controls are being loaded: their change signals write nothing.
    bool Loading() const { return FLoading > 0; }

private:
    QObject* Root(const TSheetBinding& binding) const { return FRootOf(binding.Root); }
    void Wire(const TSheetBinding& binding, QWidget* control);
    void Edit(const TSheetBinding& binding);

    QWidget* FSheet;
    const QList<TSheetBinding>& FTable;
    TRootOf FRootOf;
    int FLoading = 0;
};
