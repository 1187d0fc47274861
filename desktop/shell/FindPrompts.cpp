/*
 * Holds one unowned pointer to the installed prompts, null at first.
 */
#include "desktop/shell/FindPrompts.h"

namespace {
TFindPrompts* Installed = nullptr;
}

void SetFindPrompts(TFindPrompts* prompts)
{
    Installed = prompts;
}

TFindPrompts* FindPrompts()
{
    return Installed;
}
