#pragma once

// Registers the tree kinds with the defined forms: 树 (the tree frame) and 树列表
// (the tree-list selector). A tree built with a 名称 can be followed by the check
// lists and grids after it.
void InstallTreeFrames();
