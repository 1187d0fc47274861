/*
 * Registers TFmTimeSelector as the control for the form word Time. AddTimeSelector reads the
 * element's attributes and gives BuildFrame a callback that copies them to the frame.
 */
#include "forms/timeframe/TimeSelectorKind.h"
#include "forms/definedform/ControlBuilders.h"
#include "forms/document/FormVocabulary.h"
#include "forms/timecond/TimeSelectorAttributes.h"
#include "forms/timeframe/TimeSelector.h"

namespace {

void AddTimeSelector(TFmDefinedForm& form, const TFormElement& element)
{
    const TTimeSelectorAttributes attributes = ReadTimeSelectorAttributes(element);
    // The callback refers to the local attributes, so it may run only during this call and must
    // not be stored.
    BuildFrame<TFmTimeSelector>(form, element, [&](TFmTimeSelector& frame) {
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
