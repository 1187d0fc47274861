#pragma once
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/InputFrameProtocol.h"
#include "core/forms/document/FormStructure.h"
#include <QMetaObject>
#include <QStringView>
#include <memory>

// Builds the frame of one control element on the form's current page: creates it
// with the form's current parent, places it (TFmDefinedForm::SetupControl) and
// configures it from the element's attributes.
using TControlBuilder = std::function<void(TFmDefinedForm& form, const TFormElement& element)>;

// A control kind of the form document ("组合框", "树", ...) with the frame that
// stands for it: its builder and its protocol table. Element names compare without
// regard to case. A kind of the vocabulary that nothing registered says, when a
// document uses it, that it is not available yet.
void RegisterControlBuilder(QStringView kind, TControlBuilder builder);
const TControlBuilder* FindControlBuilder(QStringView kind);

// The usual builder's frame: the element's common attributes are read first, the
// new frame (a child of the form's current parent) is configured, and only then
// placed; a configuration that fails (a bad attribute, a statement) leaves nothing
// half-built behind.
template <class F, class Configure>
F* BuildFrame(TFmDefinedForm& form, const TFormElement& element, Configure configure)
{
    const TControlAttributes common = ReadControlAttributes(element);
    auto frame = std::make_unique<F>(form.CurrentParent());
    configure(*frame);
    F* placed = frame.release();
    form.SetupControl(placed, common);
    return placed;
}

// Adding a frame kind is this one call.
template <class F>
void RegisterControlKind(QStringView kind, const QString& stateClass, TControlBuilder builder)
{
    RegisterInputFrameProtocol(&F::staticMetaObject, InputFrameProtocolOf<F>(stateClass));
    RegisterControlBuilder(kind, std::move(builder));
}
