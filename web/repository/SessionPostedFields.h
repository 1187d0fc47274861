#pragma once
#include <QStringList>

class TWebRequest;
class TWebSession;

// The form fields a session posted to the query page, kept so that a form shown
// again restores what the user entered: lines "name=value". A name posted again
// replaces every earlier line of that name.

// The request's posted fields as lines, in posted order.
QStringList RequestPostedFields(const TWebRequest& request);
// The session's lines (empty for a session that never posted).
QStringList SessionPostedFields(const TWebSession& session);
// The session's lines with the posted ones merged in: every line of a posted name
// dropped, the posted lines added in their order.
QStringList MergePostedFields(QStringList lines, const QStringList& posted);
// Merges the request's posted fields into the session's.
void SavePostedFieldsToSession(const TWebRequest& request, TWebSession& session);
