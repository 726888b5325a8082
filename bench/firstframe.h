#pragma once

// The first frame, in a fresh process: the program's main window, or a bare frameless
// window of the same size, shown and painted. Reports the clock at the moment the first
// paint has been handled, then the memory figures of the settled process.

int runProgramFrame(int argc, char **argv);
int runBareFrame(int argc, char **argv);
