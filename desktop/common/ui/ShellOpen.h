#pragma once
#include <QString>
#include <functional>

class QUrl;

// Opens a file or an address with the desktop's program for it. Local files that
// would run rather than open (programs, scripts, launchers) are refused with a
// message: documents come out of databases, and opening one must never run it.
// With parameters, file names a program that is started with them.
void ShellOpen(const QString& file, const QString& parameters = QString());

// Shows a help topic: the page Help/HTML/<topic>.htm of the program folder (the
// index page when the topic has none) in the desktop's browser, else in the
// program's help window.
void ShowHelpTopic(const QString& topic);

// Writes a file taken out of a database for viewing: readable and writable by the
// user, never executable.
void SaveExtractedFile(const QString& path, const QByteArray& content);

// Whether opening the local file would run it.
bool IsRunnableFile(const QString& path);

// The desktop's open service (QDesktopServices by default); tests put their own.
using TDesktopOpener = std::function<bool(const QUrl&)>;
void SetDesktopOpener(TDesktopOpener opener);
bool OpenWithDesktop(const QUrl& url);
