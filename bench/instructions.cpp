/*
 * Produces the optional callgrind table. A single Callgrind object runs each child under valgrind
 * through the shared ChildRunner. Its options restrict collection to the measured functions or cut
 * dumps at chosen calls, and it reads back the instruction count of each part in order. The
 * start-up rows compare the load and frame children with their floors. The search rows map the
 * search child's dump parts onto the row labels it printed, two parts per case.
 */
#include "instructions.h"

#include "benchsupport.h"
#include "childrunner.h"
#include "table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QVector>

#include <cstdio>

namespace {

class Callgrind
{
public:
    // The instructions of each part that the child's dumps cut, in the order of the parts.
    bool count(const ChildRunner &runner, const QStringList &mode, const QStringList &options,
               QVector<qint64> &parts, QByteArray *output = nullptr);

private:
    // Holds every child's output files; the counter makes each child's file name unique within the
    // directory.
    QTemporaryDir directory;
    int children = 0;
};

bool Callgrind::count(const ChildRunner &runner, const QStringList &mode,
                      const QStringList &options, QVector<qint64> &parts, QByteArray *output)
{
    // The first child writes child1.out and the next child2.out, so one child's pattern never
    // picks up another's dump files.
    const QString outFile = directory.filePath(QStringLiteral("child%1.out").arg(++children));
    ChildResult result;
    const QStringList wrapper = QStringList {QStringLiteral("valgrind"),
                                             QStringLiteral("--tool=callgrind"),
                                             QStringLiteral("--callgrind-out-file=") + outFile}
                                + options;
    std::fprintf(stderr, "counting instructions: %s\n", qPrintable(mode.join(QLatin1Char(' '))));
    if (!runner.run(mode, result, wrapper))
        return false;
    if (output)
        *output = result.output;
    // Each dump leaves a part; the last one, up to the exit, is the file itself.
    QMap<int, qint64> partsInOrder;
    const QDir folder(directory.path());
    // Callgrind names the extra dumps after the out file with a suffix, so the pattern gathers all
    // of this child's files.
    for (const QString &name : folder.entryList({QFileInfo(outFile).fileName() + '*'})) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        int part = 0;
        // Each file states its part number before its summary, so a summary belongs to the part
        // read last.
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
            if (line.startsWith("part:"))
                part = line.mid(5).trimmed().toInt();
            else if (line.startsWith("summary:"))
                partsInOrder.insert(part, line.mid(8).trimmed().toLongLong());
        }
    }
    // QMap keeps the parts sorted by number, which is the order the dumps were taken in; no file
    // or no summary gives false.
    parts = partsInOrder.values().toVector();
    return !parts.isEmpty();
}

QString toggled(const char *function)
{
    // The wildcards match the function name with any qualification or argument list around it.
    return QStringLiteral("--toggle-collect=*%1*").arg(QLatin1String(function));
}

// Runs each start-up child once and uses only its first part: the collected load function for the
// load modes, and everything before reportPainted for the frame modes.
bool printStartUpCounts(const ChildRunner &runner, Callgrind &callgrind)
{
    QVector<qint64> load, floorLoad, frame, bareFrame;
    const QStringList paintDump = {QStringLiteral("--dump-before=*reportPainted*")};
    if (!callgrind.count(runner, {QStringLiteral("load")}, {toggled("readProgramBooks")}, load)
        || !callgrind.count(runner, {QStringLiteral("floor-load")},
                            {toggled("inflateAndParseBooks")}, floorLoad)
        || !callgrind.count(runner, {QStringLiteral("frame")}, paintDump, frame)
        || !callgrind.count(runner, {QStringLiteral("bare-frame")}, paintDump, bareFrame))
        return false;
    printRow(QStringLiteral("load: readBookFile x6 / inflate + SAX2"), instructions(load.at(0)),
             instructions(floorLoad.at(0)), ratio(load.at(0), floorLoad.at(0)), 2.0);
    printRow(QStringLiteral("first frame: main window / bare window"), instructions(frame.at(0)),
             instructions(bareFrame.at(0)), ratio(frame.at(0), bareFrame.at(0)));
    // The difference of the two single runs, compared with the program's load count as in the
    // timed table.
    const qint64 difference = frame.at(0) - bareFrame.at(0);
    printRow(QStringLiteral("first frame difference / load"), instructions(difference),
             instructions(load.at(0)), ratio(difference, load.at(0)));
    return true;
}

// The labels, field 1, of the child's lines of one kind, in printed order.
QStringList labelsOf(const QByteArray &output, const QByteArray &kind)
{
    QStringList labels;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(kind + '\t'))
            labels << QString::fromUtf8(line.split('\t').at(1));
    }
    return labels;
}

void printCounts(const QString &label, qint64 findWord, qint64 floor, double goal = -1)
{
    printRow(label, instructions(findWord), instructions(floor), ratio(findWord, floor), goal);
}

// The search child's rows name its texts; each timed call is one dump, findWord first.
bool printSearchCounts(const ChildRunner &runner, Callgrind &callgrind, const QString &typedWord)
{
    QVector<qint64> parts;
    QByteArray output;
    // Collection runs only inside the two timed functions, and a dump is taken before each settle,
    // which follows every timed call. With one run, run 0 times findWord first, so case i gives
    // findWord in part 2i and the floor in part 2i+1.
    const QStringList options = {toggled("SearchBench::timeFindWord"),
                                 toggled("SearchBench::timeFloor"),
                                 QStringLiteral("--dump-before=*SearchBench::settle*")};
    if (!callgrind.count(runner, {QStringLiteral("search"), QStringLiteral("--runs"),
                                  QStringLiteral("1"), QStringLiteral("--word"), typedWord},
                         options, parts, &output))
        return false;
    QStringList labels = labelsOf(output, "search");
    labels.removeLast(); // the sum of the typed word's prefixes
    const QStringList pastedLabels = labelsOf(output, "pasted");
    // The parts must cover two calls per typed and pasted case; the file up to the exit may add
    // one more part.
    if (parts.size() < 2 * (labels.size() + pastedLabels.size()))
        return false;
    qint64 typedFindWord = 0;
    qint64 typedFloor = 0;
    for (int i = 0; i < labels.size(); ++i) {
        const qint64 findWord = parts.at(2 * i);
        const qint64 floor = parts.at(2 * i + 1);
        printCounts(labels.at(i), findWord, floor, 1.3);
        // The typed word's prefixes are the last search rows: for a ten-letter word after six
        // fixed cases, rows 6 to 15 are summed.
        if (i >= labels.size() - typedWord.size()) {
            typedFindWord += findWord;
            typedFloor += floor;
        }
    }
    printCounts(QStringLiteral("typing \"%1\", sum of %2").arg(typedWord).arg(typedWord.size()),
                typedFindWord, typedFloor, 1.3);
    for (int i = 0; i < pastedLabels.size(); ++i) {
        // Pasted cases were measured after all the search cases, so their parts continue after
        // them.
        const int row = labels.size() + i;
        printCounts(pastedLabels.at(i), parts.at(2 * row), parts.at(2 * row + 1));
    }
    return true;
}

} // namespace

bool printInstructionCounts(const ChildRunner &runner, const QString &typedWord)
{
    Callgrind callgrind;
    printHeading(QStringLiteral("Instructions (callgrind, one run each; first frame: from the"
                                " process start)"));
    // The search counts run only if the start-up counts succeeded.
    return printStartUpCounts(runner, callgrind)
           && printSearchCounts(runner, callgrind, typedWord);
}
