/*
 * Drives the whole benchmark from the parent process. runBenchmark picks the embedded or a
 * synthetic dictionary bundle. runFreshProcesses then spawns the four start-up children once per
 * run through one ChildRunner and merges each child's report into one Report per run, under keys
 * prefixed with the mode. Runs turns those reports into medians, and medians of per-run ratios,
 * for the print functions, and floorReadTheBooks must pass before anything is printed. The search
 * child is then run once more with its own repeat count and its tab-separated rows are reprinted;
 * callgrind counts follow only on request.
 */
#include "benchmark.h"

#include "benchsupport.h"
#include "childrunner.h"
#include "instructions.h"
#include "syntheticdata.h"
#include "table.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Per run: the figures of all the children of that run.
struct Runs
{
    // One merged Report per run, keyed as "mode.key" (for example "frame.frame_ns"), plus the
    // run-level "difference_ns".
    QVector<Report> reports;

    // The key's figure from every run, in run order; a run without the key contributes 0, as
    // QMap::value returns for a missing key.
    QVector<qint64> values(const QString &key) const
    {
        QVector<qint64> result;
        for (const Report &report : reports)
            result.append(report.value(key));
        return result;
    }

    // Median across runs; with an even run count the two middle figures are averaged in integer
    // arithmetic.
    qint64 median(const QString &key) const { return ::median(values(key)); }

    // The median of the per-run ratios, not the ratio of the medians: runs of 10/5 and 30/10 give
    // 2.5, while the medians 20/7.5 would give about 2.67.
    double medianRatio(const QString &key, const QString &floorKey) const
    {
        QVector<double> ratios;
        for (const Report &report : reports)
            ratios.append(ratio(report.value(key), report.value(floorKey)));
        return ::median(ratios);
    }
};

// The clock readings of a first-frame child as times from its spawn and between phases.
void addFramePhases(Report &report, qint64 spawnedAt)
{
    // All three readings come from the child's monotonic clock, the same clock as spawnedAt;
    // application_ns is read here because it is overwritten below.
    const qint64 application = report.value("application_ns");
    const qint64 constructed = report.value("constructed_ns");
    const qint64 painted = report.value("painted_ns");
    // Example: spawned at 1000, application 1500, constructed 1800 and painted 2600 give frame
    // 1600, application 500, building 300 and showing 800; the last three always sum to the frame
    // time.
    report.insert(QStringLiteral("frame_ns"), painted - spawnedAt);
    report.insert(QStringLiteral("application_ns"), application - spawnedAt);
    report.insert(QStringLiteral("building_ns"), constructed - application);
    report.insert(QStringLiteral("showing_ns"), painted - constructed);
}

// Runs each of the four start-up modes once per run, each in a fresh child process, and appends
// one merged Report per run; the first failing child aborts the whole measurement with false.
bool runFreshProcesses(const ChildRunner &runner, int runs, Runs &result)
{
    const QStringList modes = {QStringLiteral("load"), QStringLiteral("floor-load"),
                               QStringLiteral("frame"), QStringLiteral("bare-frame")};
    for (int run = 0; run < runs; ++run) {
        Report figures;
        // A different mode leads each run, so that none always follows the same one.
        for (int i = 0; i < modes.size(); ++i) {
            // Rotation example: run 0 runs load, floor-load, frame, bare-frame; run 1 starts at
            // floor-load and ends with load.
            const QString &mode = modes.at((run + i) % modes.size());
            ChildResult child;
            if (!runner.run({mode}, child))
                return false;
            Report &report = child.report;
            // Only the frame modes report painted_ns, so only they get phase times.
            if (report.contains(QStringLiteral("painted_ns")))
                addFramePhases(report, child.spawnedAt);
            // The mode prefix keeps the two frame children's identical keys apart in one map.
            for (auto it = report.cbegin(); it != report.cend(); ++it)
                figures.insert(mode + QLatin1Char('.') + it.key(), it.value());
        }
        // The main window's extra cost over the bare window, taken within one run so that each
        // median pairs two children of the same run.
        figures.insert(QStringLiteral("difference_ns"),
                       figures.value("frame.frame_ns") - figures.value("bare-frame.frame_ns"));
        result.reports.append(figures);
        // Progress goes to stderr so that stdout holds only the table.
        std::fprintf(stderr, "run %d of %d done\n", run + 1, runs);
    }
    return true;
}

// Prints the start-up rows: each pairs the program's median with its floor's median and the median
// per-run ratio; the phase rows carry no ratio.
void printLoadAndFrame(const Runs &runs)
{
    printHeading(QStringLiteral("Start-up (fresh processes)"));
    printRow(QStringLiteral("load: readBookFile x6 / inflate + SAX2"),
             milliseconds(runs.median("load.load_ns")),
             milliseconds(runs.median("floor-load.floor_load_ns")),
             runs.medianRatio("load.load_ns", "floor-load.floor_load_ns"), 2.0);
    printRow(QStringLiteral("first frame: main window / bare window"),
             milliseconds(runs.median("frame.frame_ns")),
             milliseconds(runs.median("bare-frame.frame_ns")),
             runs.medianRatio("frame.frame_ns", "bare-frame.frame_ns"));
    printRow(QStringLiteral("  of which spawn to application set up"),
             milliseconds(runs.median("frame.application_ns")),
             milliseconds(runs.median("bare-frame.application_ns")));
    printRow(QStringLiteral("  of which window built"),
             milliseconds(runs.median("frame.building_ns")),
             milliseconds(runs.median("bare-frame.building_ns")));
    printRow(QStringLiteral("  of which shown and painted"),
             milliseconds(runs.median("frame.showing_ns")),
             milliseconds(runs.median("bare-frame.showing_ns")));
    // Compares the frame difference with the program's load time, per run, as the other ratios do.
    printRow(QStringLiteral("first frame difference / load"),
             milliseconds(runs.median("difference_ns")), milliseconds(runs.median("load.load_ns")),
             runs.medianRatio("difference_ns", "load.load_ns"));
}

// The memory rows come from the frame children's settled-memory reports; kilobyte figures are
// scaled by 1024 to bytes before mebibytes formats them.
void printMemory(const Runs &runs)
{
    printHeading(QStringLiteral("Memory after start-up (main window shown and painted)"));
    printRow(QStringLiteral("resident (VmRSS) / bare window's"),
             mebibytes(runs.median("frame.rss_kb") * 1024),
             mebibytes(runs.median("bare-frame.rss_kb") * 1024),
             runs.medianRatio("frame.rss_kb", "bare-frame.rss_kb"));
    printRow(QStringLiteral("peak resident (VmHWM) / settled resident"),
             mebibytes(runs.median("frame.peak_rss_kb") * 1024),
             mebibytes(runs.median("frame.rss_kb") * 1024),
             runs.medianRatio("frame.peak_rss_kb", "frame.rss_kb"), 1.3);
    printRow(QStringLiteral("heap in use (uordblks) / UTF-16 of all texts"),
             mebibytes(runs.median("frame.heap_bytes")),
             mebibytes(runs.median("frame.text_bytes")),
             runs.medianRatio("frame.heap_bytes", "frame.text_bytes"));
    printRow(QStringLiteral("heap in mapped chunks (hblkhd) / bare window's"),
             mebibytes(runs.median("frame.mapped_heap_bytes")),
             mebibytes(runs.median("bare-frame.mapped_heap_bytes")));
}

// Reprints the search child's rows of one kind; those lines have six tab-separated fields (kind,
// label, findWord median, floor median, ratio, word items), and any other line, such as a "key
// value" report line, is skipped.
void printSearchRows(const QByteArray &output, const QByteArray &kind, double goal)
{
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 6 || fields.at(0) != kind)
            continue;
        // The word item count, field 5, is shown in parentheses after the label.
        printRow(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(fields.at(1)),
                                               QString::fromLatin1(fields.at(5))),
                 milliseconds(fields.at(2).toLongLong()), milliseconds(fields.at(3).toLongLong()),
                 fields.at(4).toDouble(), goal);
    }
}

// Runs the search child once; that child repeats each case options.runs times itself and prints
// medians, so nothing is merged per run here.
bool printSearch(const ChildRunner &runner, const BenchOptions &options)
{
    ChildResult child;
    if (!runner.run({QStringLiteral("search"), QStringLiteral("--runs"),
                     QString::number(options.runs), QStringLiteral("--word"), options.typedWord},
                    child))
        return false;
    const QByteArray &output = child.output;
    printHeading(QStringLiteral("Search per keystroke: findWord / the same tree from a ready"
                                " list of matches (word items found)"));
    // Only the typed-search rows get a goal of 1.3; the pasted and matching rows pass -1.
    printSearchRows(output, "search", 1.3);
    printHeading(QStringLiteral("Pasted and hostile texts, each one change from the empty tree:"
                                " findWord / the same tree from the matches it found (word"
                                " items found)"));
    printSearchRows(output, "pasted", -1);
    printHeading(QStringLiteral("Testing every name, no tree: QString::indexOf (as findWord)"
                                " / the same expression's indexIn (names matched)"));
    printSearchRows(output, "match", -1);
    return true;
}

// The floor must have read the elements that the program read.
bool floorReadTheBooks(const Runs &runs)
{
    // Sums the program's median counts of books, chapters, words and meanings; the floor's count
    // of start elements must equal it, or the floor parsed different data and its ratios would
    // compare unlike work.
    const qint64 elements = runs.median("load.books") + runs.median("load.chapters")
                            + runs.median("load.words") + runs.median("load.meanings");
    if (runs.median("floor-load.start_elements") == elements)
        return true;
    std::fprintf(stderr, "the floor read %lld elements, the program %lld\n",
                 static_cast<long long>(runs.median("floor-load.start_elements")),
                 static_cast<long long>(elements));
    return false;
}

// An empty bundle path means the children used the embedded dictionaries; the XML size is taken
// from the floor's report.
void printDataSet(const Runs &runs, const QString &bundlePath)
{
    std::printf("Data: %s, %lld books, %lld chapters, %lld words, %lld meanings,"
                " %lld bytes of XML\n",
                bundlePath.isEmpty() ? "the embedded dictionaries" : "a synthetic set",
                static_cast<long long>(runs.median("load.books")),
                static_cast<long long>(runs.median("load.chapters")),
                static_cast<long long>(runs.median("load.words")),
                static_cast<long long>(runs.median("load.meanings")),
                static_cast<long long>(runs.median("floor-load.xml_bytes")));
}

} // namespace

int runBenchmark(int argc, char **argv, const BenchOptions &options)
{
    // The QCoreApplication must exist before ChildRunner runs children, since it supplies the
    // executable's own path.
    QCoreApplication application(argc, argv);
    // The temporary directory lives until runBenchmark returns, so the synthetic bundle stays on
    // disk for every child, the callgrind ones included, and is removed with it.
    QTemporaryDir synthetic;
    QString bundlePath;
    // Synthetic data is used on request, or when no dictionary file is embedded.
    if (options.synthetic || dictionaryFiles().isEmpty()) {
        std::fprintf(stderr, "making the synthetic dictionaries...\n");
        bundlePath = writeSyntheticBundle(synthetic.path());
        if (bundlePath.isEmpty())
            return 1;
    }

    ChildRunner runner(bundlePath);
    Runs runs;
    // The data check runs before any output, so a mismatched floor prints no table.
    if (!runFreshProcesses(runner, options.runs, runs) || !floorReadTheBooks(runs))
        return 1;
    printDataSet(runs, bundlePath);
    std::printf("Each figure is the median of %d runs; ratio: the median of the per-run ratios"
                " of figure to floor.\n", options.runs);
    printColumnHeadings();
    // Rows are printed in table order, so the search child runs between the start-up rows and the
    // memory rows, although the memory figures were gathered earlier.
    printLoadAndFrame(runs);
    if (!printSearch(runner, options))
        return 1;
    printMemory(runs);
    // Instruction counts come last and only with the option, since each of those children runs
    // under valgrind.
    if (options.instructions && !printInstructionCounts(runner, options.typedWord))
        return 1;
    return 0;
}
