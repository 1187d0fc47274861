#pragma once
#include "platform/web/SessionStore.h"
#include "platform/web/SessionValues.h"
#include <QString>
#include <optional>

class TSessionsService;

// The session of one request: its values as the request sees them, the changes it
// makes, and the identifier its cookie carries. The changes reach the store when
// the request ends (TSessionsService::Commit).
class TWebSession {
public:
    const QString& Id() const { return FId; }
    // Whether the browser must be sent the identifier (new, renewed or ended).
    bool IdChanged() const { return FIdChanged; }
    bool IsStored() const { return FRow.has_value(); }

    QString Value(const QString& name) const { return FValues.value(name); }
    // An empty value removes the name. The first value of a visitor without a stored
    // session gives it an identifier of ours, whatever its cookie said.
    void SetValue(const QString& name, const QString& value);
    const TSessionValues& Values() const { return FValues; }
    bool LoggedIn() const { return !Value(UserIDValue).isEmpty(); }

    // A new identifier with the values kept (the login calls it, so an identifier
    // known before the login is worth nothing after it).
    void RenewSession();
    // Ends the session: its end hook runs (once, whichever host ends it) and the
    // visitor goes on without values under a new identifier.
    void EndSession();

private:
    friend class TSessionsService;
    explicit TWebSession(TSessionsService& service) : FService(service) {}
    void TakeNewId();

    TSessionsService& FService;
    QString FId;
    QString FHash;
    bool FIdFromClient = false;
    bool FIdChanged = false;
    std::optional<TStoredSession> FRow;  // as loaded or last written
    TSessionValues FValues;              // the row's values with this request's changes
    TSessionValues FChanges;             // name -> new value, empty for removed
};
