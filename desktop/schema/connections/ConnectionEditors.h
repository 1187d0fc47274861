#pragma once

// Puts the ADO and dbExpress connection editors behind the property editor's
// connection buttons; once at start-up (tests call it where they need the editors).
void InstallConnectionEditors();
