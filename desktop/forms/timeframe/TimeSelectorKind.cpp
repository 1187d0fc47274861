/*
 * Registers a control kind whose builder reads the element's attributes and then applies them to a
 * newly built time selector frame.
 */
#include "desktop/forms/timeframe/TimeSelectorKind.h"
#include "desktop/forms/definedform/ControlBuilders.h"
#include "core/forms/document/FormVocabulary.h"
#include "core/forms/timecond/TimeSelectorAttributes.h"
#include "desktop/forms/timeframe/TimeSelector.h"

namespace {

void AddTimeSelector(TFmDefinedForm& form, const TFormElement& element)
{
    const TTimeSelectorAttributes attributes = ReadTimeSelectorAttributes(element);
    BuildFrame<TFmTimeSelector>(form, element, [&](TFmTimeSelector& frame) {
        // The parts are set while both pages still exist: the two page calls below can remove a
        // page, and the components of a removed page are null from then on.
        frame.SetDateVisible(attributes.Parts.Date);
        frame.SetHourVisible(attributes.Parts.Hour);
        frame.SetMinuteVisible(attributes.Parts.Minute);
        frame.SetSecondVisible(attributes.Parts.Second);
        frame.SetContinuousAllowed(attributes.ContinuousAllowed);
        frame.SetDiscreteAllowed(attributes.DiscreteAllowed);
        frame.Settings = attributes.Settings;
        frame.SetRoundContinuous(attributes.RoundContinuous);
    });
}

} // namespace

void InstallTimeSelector()
{
    RegisterControlKind<TFmTimeSelector>(FormWord::Time, QStringLiteral("TFmTimeSelector"), AddTimeSelector);
}
