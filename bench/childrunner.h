#pragma once

// Runs the benchmark's own executable in one of its child modes and reads back its report.

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QStringList>

using Report = QMap<QString, qint64>;

struct ChildResult
{
    Report report;         // the "key value" lines
    QByteArray output;     // everything it printed
    qint64 spawnedAt = 0;  // the clock just before it was started
};

class ChildRunner
{
public:
    explicit ChildRunner(const QString &bundlePath);

    // False if the child failed; its error output is then shown. `wrapper` is a command that
    // runs the child, such as valgrind with its options.
    bool run(const QStringList &mode, ChildResult &result,
             const QStringList &wrapper = QStringList()) const;

private:
    QStringList commonArguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};
