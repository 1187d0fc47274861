#pragma once
#include <QString>

// Makes the desktop program's folder named by the web configuration table the
// process's program folder, before anything reads a setting: "Config.ini" (with
// [DB] ScrambleKey), "SysData" and the definitions come from there. The options store
// is installed on its "Config.ini". An empty name keeps the folder the process has.
// Called under the start-up lock: no request is served meanwhile.
void UseWebProgramFolder(const QString& folder);
