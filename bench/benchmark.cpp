#include "benchmark.h"

#include "benchsupport.h"
#include "syntheticdata.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

using Report = QMap<QString, qint64>;

// Runs the executable itself in a mode and reads back the "key value" lines it prints.
class ChildRunner
{
public:
    explicit ChildRunner(const QString &bundlePath)
    {
        if (!bundlePath.isEmpty())
            commonArguments << QStringLiteral("--bundle") << bundlePath;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // The child's report; `spawnedAt` the clock just before it was started.
    bool run(const QStringList &mode, Report &report, qint64 &spawnedAt, QByteArray &output)
    {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        spawnedAt = monotonicNanoseconds();
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList {QStringLiteral("--child")} + mode + commonArguments);
        child.waitForFinished(-1);
        output = child.readAllStandardOutput();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(mode.join(QLatin1Char(' '))),
                         child.readAllStandardError().constData());
            return false;
        }
        for (const QByteArray &line : output.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 2)
                report.insert(QString::fromLatin1(fields.at(0)), fields.at(1).toLongLong());
        }
        return true;
    }

private:
    QStringList commonArguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// Per run: the figures of all the children of that run.
struct Runs
{
    QVector<Report> reports;

    QVector<qint64> values(const QString &key) const
    {
        QVector<qint64> result;
        for (const Report &report : reports)
            result.append(report.value(key));
        return result;
    }

    qint64 median(const QString &key) const { return ::median(values(key)); }

    double medianRatio(const QString &key, const QString &floorKey) const
    {
        QVector<double> ratios;
        for (const Report &report : reports)
            ratios.append(double(report.value(key)) / double(qMax<qint64>(report.value(floorKey), 1)));
        return ::median(ratios);
    }
};

bool runFreshProcesses(ChildRunner &runner, int runs, Runs &result)
{
    const QStringList modes = {QStringLiteral("load"), QStringLiteral("floor-load"),
                               QStringLiteral("frame"), QStringLiteral("bare-frame")};
    for (int run = 0; run < runs; ++run) {
        Report figures;
        // A different mode leads each run, so that none always follows the same one.
        for (int i = 0; i < modes.size(); ++i) {
            const QString &mode = modes.at((run + i) % modes.size());
            Report report;
            qint64 spawnedAt = 0;
            QByteArray output;
            if (!runner.run({mode}, report, spawnedAt, output))
                return false;
            if (report.contains(QStringLiteral("painted_ns")))
                report.insert(QStringLiteral("frame_ns"), report.value("painted_ns") - spawnedAt);
            for (auto it = report.cbegin(); it != report.cend(); ++it)
                figures.insert(mode + QLatin1Char('.') + it.key(), it.value());
        }
        figures.insert(QStringLiteral("difference_ns"),
                       figures.value("frame.frame_ns") - figures.value("bare-frame.frame_ns"));
        result.reports.append(figures);
        std::fprintf(stderr, "run %d of %d done\n", run + 1, runs);
    }
    return true;
}

QString milliseconds(qint64 nanoseconds)
{
    return QString::number(double(nanoseconds) / 1e6, 'f', 2) + QStringLiteral(" ms");
}

QString mebibytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MiB");
}

void printRow(const QString &figure, const QString &value, const QString &floor = QString(),
              double ratio = -1, double goal = -1)
{
    const QString ratioText = ratio < 0 ? QString() : QString::number(ratio, 'f', 2);
    const QString goalText = goal < 0 ? QString()
                                      : QStringLiteral("<= %1  %2").arg(goal, 0, 'f', 1)
                                            .arg(ratio <= goal ? "met" : "NOT MET");
    std::printf("%-44s %12s %12s %7s  %s\n", qPrintable(figure), qPrintable(value),
                qPrintable(floor), qPrintable(ratioText), qPrintable(goalText));
}

void printHeading(const QString &heading)
{
    std::printf("\n%s\n", qPrintable(heading));
}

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
    printRow(QStringLiteral("first frame difference / load"),
             milliseconds(runs.median("difference_ns")), milliseconds(runs.median("load.load_ns")),
             runs.medianRatio("difference_ns", "load.load_ns"));
}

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
    printRow(QStringLiteral("heap in mapped chunks (hblkhd)"),
             mebibytes(runs.median("frame.mapped_heap_bytes")));
}

bool printSearch(ChildRunner &runner, const BenchOptions &options)
{
    Report unused;
    qint64 spawnedAt = 0;
    QByteArray output;
    if (!runner.run({QStringLiteral("search"), QStringLiteral("--runs"),
                     QString::number(options.runs), QStringLiteral("--word"), options.typedWord},
                    unused, spawnedAt, output))
        return false;
    printHeading(QStringLiteral("Search per keystroke: findWord / same tree from a ready list"
                                " (result tree as it was before the text; word items found)"));
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 6 || fields.at(0) != "search")
            continue;
        printRow(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(fields.at(1)),
                                               QString::fromLatin1(fields.at(5))),
                 milliseconds(fields.at(2).toLongLong()), milliseconds(fields.at(3).toLongLong()),
                 fields.at(4).toDouble(), 1.3);
    }
    return true;
}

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
    QCoreApplication application(argc, argv);
    QTemporaryDir synthetic;
    QString bundlePath;
    if (options.synthetic || dictionaryFiles().isEmpty()) {
        std::fprintf(stderr, "making the synthetic dictionaries...\n");
        bundlePath = writeSyntheticBundle(synthetic.path());
        if (bundlePath.isEmpty())
            return 1;
    }

    ChildRunner runner(bundlePath);
    Runs runs;
    if (!runFreshProcesses(runner, options.runs, runs))
        return 1;
    printDataSet(runs, bundlePath);
    std::printf("Each figure is the median of %d runs; ratio: the median of the per-run ratios"
                " of figure to floor.\n", options.runs);
    std::printf("%-44s %12s %12s %7s  %s\n", "figure", "value", "floor", "ratio", "goal");
    printLoadAndFrame(runs);
    if (!printSearch(runner, options))
        return 1;
    printMemory(runs);
    return 0;
}
