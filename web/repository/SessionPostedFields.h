#pragma once
#include <QStringList>

class TWebRequest;
class TWebSession;

// The form fields a session posted to the query page, kept so that a form shown
// again restores what the user entered: lines "name=value". A name posted again
// replaces every earlier line of that name.
//
// The lines ride in the session row, read and written on every request, so they
// are capped. What is kept is only a convenience (the run itself takes the request's
// own fields), so nothing is refused: the newest names that fit are kept, a name
// always with all of its lines or none of them, and a name that no longer fits shows
// its form's default again, never an older value.
inline constexpr qsizetype SessionFieldsMaxLines = 4000;
inline constexpr qsizetype SessionFieldsMaxBytes = 128 * 1024;  // of the lines in UTF-8

// The request's posted fields as lines, in posted order.
QStringList RequestPostedFields(const TWebRequest& request);
// The session's lines (empty for a session that never posted).
QStringList SessionPostedFields(const TWebSession& session);
// The session's lines with the posted ones merged in: every line of a posted name
// dropped, the posted lines added in their order, except those of a password box
// (secretNames), which are never kept. Within the caps, the posted names come first
// (in posted order, one that does not fit left out), then the earlier names from the
// newest back until one does not fit.
QStringList MergePostedFields(QStringList lines, const QStringList& posted, const QStringList& secretNames = {});
// Merges the request's posted fields into the session's.
void SavePostedFieldsToSession(const TWebRequest& request, TWebSession& session);
