#pragma once

// Makes the open/save dialog the dialog service's repository dialog: every request
// gets a new dialog, which runs the service's document operations on its choice.
void InstallSourceDialog();
