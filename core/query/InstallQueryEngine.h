#pragma once

// Puts the query engine into the program: the scheduled tasks run their query
// documents through it, and every SQLite connection made from now on knows the GBK
// collation. Safe to call more than once.
void InstallQueryEngine();
