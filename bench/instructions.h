#pragma once

// Instruction counts under callgrind, one run of each measurement: repeatable where the
// clock of a shared machine is not.

#include <QString>

class ChildRunner;

// False if valgrind is missing or a child failed.
bool printInstructionCounts(const ChildRunner &runner, const QString &typedWord);
