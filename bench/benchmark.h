#pragma once

// The parent process: runs every measurement in children of its own executable and prints
// the table of medians, each with its ratio to a floor measured in the same run.

#include <QString>

struct BenchOptions
{
    int runs = 11;
    QString typedWord = QStringLiteral("methuselah");
    bool synthetic = false;
    bool instructions = false;
};

int runBenchmark(int argc, char **argv, const BenchOptions &options);
