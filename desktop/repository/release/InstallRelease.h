#pragma once

// Puts the task database choice ("刷新计划任务") and the web release ("Web服务")
// into the main window's commands. Call before the main window is made.
void InstallRelease();

class TFmMain;
// The commands themselves, for tests that run them on a main window.
void RefreshTaskListExecute(TFmMain& main);
void WebReleaseExecute(TFmMain& main);
