#pragma once

// Puts the data windows into the program: the data browser as the query engine's
// result window, the data browser and the text editor as the openers other parts call, the grid frame's datasets for the data commands,
// and the main window's commands that work on the data the user is in: the record
// commands, the large-object viewer, the split grid, filter, order and the script
// editor. Call once before the main window is made.
void InstallDataWindows();
