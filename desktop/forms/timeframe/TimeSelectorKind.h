#pragma once

// Registers the 时间 control kind with the defined forms: its frame is the time
// selector, configured from the control's attributes.
void InstallTimeSelector();
