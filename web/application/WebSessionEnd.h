#pragma once
#include "platform/web/SessionValues.h"

// The session service's end hook: the end of a logged-in session (logout or
// time-out, on whichever host ends it) is logged as "退出" for its user and role; a
// session that never logged in writes nothing.
void SessionsServiceEndSession(const TSessionValues& values);
