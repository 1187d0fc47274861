#pragma once
#include <QString>

// How a page writes outside text into HTML and into script string literals. Every
// text a user, a document or a row holds reaches a page through these two.

// "&", "<", ">" and the double quote as entities; a CR LF pair and a lone LF as
// "<br>" (a lone CR stays). "&" is escaped too, so a text reads back exactly as
// stored, also from a value attribute a form posts again.
QString EscapeHtmlText(const QString& text);
// The same, written onto the end of out (a page built in one buffer).
void AppendEscapedHtmlText(QString& out, QStringView text);

// A text as the inside of a single- or double-quoted script literal that reads back
// unchanged: backslash, both quotes and line ends escaped, and "<" written as \x3C so
// a text holding "</script>" cannot end the script element it stands in.
QString EscapeScriptString(const QString& text);

// The caption before its keyboard accelerator "(&X)"; script-escaped on request.
QString StripAccelForScript(const QString& caption, bool escape);

// An image of the site's picture folder; the name is the page's own, never outside text.
QString MakeImageTag(const QString& fileName);
void AppendImageTag(QString& out, const QString& fileName);
