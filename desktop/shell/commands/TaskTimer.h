#pragma once

// The main window's scheduled-task timer: loads the task list of the task database
// and runs the due tasks on every tick of Timer1.
void InstallTaskTimer();
// One tick: a failure stops the timer and is shown when [TSK] StopExcept is on (the
// default), else it is passed over and the next tick tries again. A tick that comes
// while one runs (a login dialog waits inside it) is passed over.
void ScheduledTaskTick();
