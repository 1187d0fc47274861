#pragma once

// Registers the control kinds whose frames live here with the defined forms:
// 组合框, 单选框, 编辑框 and 复选框.
void InstallInputFrames();
