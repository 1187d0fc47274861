#pragma once

// Shows the settings files' warning (a file the program will not write because it
// did not read completely) as a warning box, once the event loop runs.
void InstallIniWarningBox();
