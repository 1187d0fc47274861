#pragma once

// A named step of a file operation at which a test's child process can be made to
// die (QM_FAULT_STEP names the step; QM_FAULT_LOG names a file that collects every
// step passed, one per line). Without those variables it does nothing.
void FaultPoint(const char* step);
