#pragma once

#include <QString>

// The search per keystroke, in the started program's window: findWord, called as the search
// line calls it, against building the same result tree from a ready list of matches. Each
// text is timed `runs` times, both ways in turn, from the tree the text would find before it.
// Then pasted and hostile texts, each one change from the empty tree.
int runSearch(int argc, char **argv, int runs, const QString &typedWord);
