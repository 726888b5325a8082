/*
 * Implements the helpers every benchmark process uses: reading the shared monotonic clock and
 * /proc memory lines, listing the embedded dictionaries, swapping in a bundle, and printing one
 * report line.
 */
#include "benchsupport.h"

#include <QDir>
#include <QFile>
#include <QResource>

#include <cstdio>
#include <ctime>

qint64 monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds are folded into one count: 2 s and 5 ns give 2000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

QFileInfoList dictionaryFiles()
{
    const QDir directory(QStringLiteral("://data/"), QStringLiteral("*.dat"),
                         QDir::Size | QDir::Reversed,
                         QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    // NoFilter and NoSort make the listing use the name filter, the flags and the reversed size
    // sort given to the QDir above.
    return directory.entryInfoList(QDir::NoFilter, QDir::NoSort);
}

bool replaceEmbeddedBundle(const QString &bundlePath)
{
    // Unregisters the compiled-in resource set first, so that the registered bundle's files answer
    // at the same paths.
    Q_CLEANUP_RESOURCE(resources);
    return QResource::registerResource(bundlePath);
}

void report(const char *key, qint64 value)
{
    std::printf("%s %lld\n", key, static_cast<long long>(value));
    // Flushed per line, so each figure is in the pipe as soon as it is reported, whatever the
    // child does afterwards.
    std::fflush(stdout);
}
