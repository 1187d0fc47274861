/*
 * Collects a request's value changes in memory and leaves renaming and ending to the sessions
 * service.
 */
#include "platform/web/WebSession.h"
#include "platform/web/SessionId.h"
#include "platform/web/SessionsService.h"

void TWebSession::TakeNewId()
{
    FId = NewSessionId();
    FHash = SessionIdHash(FId);
    FIdFromClient = false;
    FIdChanged = true;
}

void TWebSession::SetValue(const QString& name, const QString& value)
{
    // Setting an equal value, or clearing an absent name, records no change and takes no new
    // identifier.
    if (Value(name) == value)
        return;
    // Values are never stored under an identifier the visitor chose.
    if (!FRow && FIdFromClient)
        TakeNewId();
    if (value.isEmpty())
        FValues.remove(name);
    else
        FValues.insert(name, value);
    // Removals are recorded too, as empty values.
    FChanges.insert(name, value);
}

void TWebSession::RenewSession()
{
    FService.Rename(*this, NewSessionId());
}

void TWebSession::EndSession()
{
    FService.End(*this);
}
