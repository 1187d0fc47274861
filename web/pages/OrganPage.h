#pragma once
#include "web/application/WebAppPage.h"

// The page "organ": the repository of the served database as the user may browse
// it. The user's recent files, a location line from the start to the current disk
// or folder, its disks or sub-folders (listed whatever their rights), the files of
// the current folder the user may open and, with [Web] OtherFiles, every other file
// the user may open. The current place is the session's CurrentPath, changed only
// by a request naming both id1 and id2.
class Torgan : public TWebAppPage {
protected:
    QString PageBody(TWebContext& context) override;
};
