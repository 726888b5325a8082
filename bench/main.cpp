// The benchmark, run on demand: start-up load, first frame, search per keystroke and memory,
// each against a floor measured in the same run. Without arguments it runs everything and
// prints the table; "--child MODE" runs one measurement, as the benchmark's own children do.
//
//   tavoren_bench [--runs N] [--word TEXT] [--synthetic] [--instructions]
#include "benchmark.h"
#include "benchsupport.h"
#include "firstframe.h"
#include "search.h"
#include "startupload.h"

#include <cstdio>
#include <cstring>

namespace {

struct Arguments
{
    BenchOptions options;
    QString childMode;
    QString bundlePath;
};

bool parseArguments(int argc, char **argv, Arguments &arguments)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--synthetic") == 0)
            arguments.options.synthetic = true;
        else if (std::strcmp(argv[i], "--instructions") == 0)
            arguments.options.instructions = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && hasValue)
            arguments.options.runs = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (std::strcmp(argv[i], "--word") == 0 && hasValue)
            arguments.options.typedWord = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--child") == 0 && hasValue)
            arguments.childMode = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--bundle") == 0 && hasValue)
            arguments.bundlePath = QString::fromLocal8Bit(argv[++i]);
        else
            return false;
    }
    return arguments.options.runs > 0 && !arguments.options.typedWord.isEmpty();
}

int runChild(int argc, char **argv, const Arguments &arguments)
{
    if (!arguments.bundlePath.isEmpty() && !replaceEmbeddedBundle(arguments.bundlePath))
        return 1;
    const QString &mode = arguments.childMode;
    if (mode == QLatin1String("load"))
        return runProgramLoad();
    if (mode == QLatin1String("floor-load"))
        return runFloorLoad();
    if (mode == QLatin1String("frame"))
        return runProgramFrame(argc, argv);
    if (mode == QLatin1String("bare-frame"))
        return runBareFrame(argc, argv);
    if (mode == QLatin1String("search"))
        return runSearch(argc, argv, arguments.options.runs, arguments.options.typedWord);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) {
        std::fprintf(stderr, "usage: %s [--runs N] [--word TEXT] [--synthetic] [--instructions]\n",
                     argv[0]);
        return 2;
    }
    if (!arguments.childMode.isEmpty())
        return runChild(argc, argv, arguments);
    return runBenchmark(argc, argv, arguments.options);
}
