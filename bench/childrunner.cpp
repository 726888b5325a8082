/*
 * Spawns the benchmark's own executable in a child mode, optionally under a wrapper command, waits
 * for it without a time limit and parses its "key value" lines into a Report. The constructor
 * fixes the bundle arguments and the environment that every child shares.
 */
#include "childrunner.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

ChildRunner::ChildRunner(const QString &bundlePath)
{
    // Every child gets the same bundle, so all modes read the same data.
    if (!bundlePath.isEmpty())
        commonArguments << QStringLiteral("--bundle") << bundlePath;
    // The offscreen platform lets the frame and search children create and paint windows without a
    // display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
}

bool ChildRunner::run(const QStringList &mode, ChildResult &result,
                      const QStringList &wrapper) const
{
    QStringList command = wrapper;
    command << QCoreApplication::applicationFilePath() << QStringLiteral("--child") << mode
            << commonArguments;
    QProcess child;
    child.setProcessEnvironment(environment);
    // Read just before the start, so a frame child's painted time minus spawnedAt includes the
    // process start itself.
    result.spawnedAt = monotonicNanoseconds();
    // The first word is the program: valgrind when a wrapper is given, otherwise the executable
    // itself.
    child.start(command.takeFirst(), command);
    child.waitForFinished(-1);
    result.output = child.readAllStandardOutput();
    // A crash and a non-zero exit both count as failure; the child's error output is shown with
    // its mode.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n%s\n", qPrintable(mode.join(QLatin1Char(' '))),
                     qPrintable(child.errorString()), child.readAllStandardError().constData());
        return false;
    }
    for (const QByteArray &line : result.output.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Only lines of exactly two space-separated fields become entries; a repeated key keeps
        // its last value.
        if (fields.size() == 2)
            result.report.insert(QString::fromLatin1(fields.at(0)), fields.at(1).toLongLong());
    }
    return true;
}
