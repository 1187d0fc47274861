#pragma once

// Puts the outside library calls into the query engine (macro type "5"), under the
// policy of the settings read at each call. Safe to call more than once. The web
// extension installs them for its requests: every call is then a web one.
void InstallLibraryCalls();
void InstallWebLibraryCalls();
