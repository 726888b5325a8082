#pragma once

// The start-up load, each run in a fresh process: the program's reading of the dictionary
// files, and its floor, zlib's inflate and a libxml2 SAX2 parse of the same bytes.
// Both report the time of the work alone.

int runProgramLoad();
int runFloorLoad();
