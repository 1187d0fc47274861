#pragma once

// Registers the grid (表格) control kind with the defined forms: the data grid frame,
// opening its first statement at once or, when it follows a tree, the statement
// whose condition holds for the node selected.
void InstallFormGrid();
