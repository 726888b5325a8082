#pragma once

// What the benchmark's processes share: the clock, the memory figures of /proc, the
// dictionary files in the program's order and the bundle that stands in for the embedded one.

#include <QFileInfoList>
#include <QString>
#include <QVector>

#include <QtGlobal>

#include <algorithm>

// The system-wide monotonic clock, so that a parent and its child read the same one.
qint64 monotonicNanoseconds();

// A "kB" line of /proc/self/status (VmRSS, VmHWM), in kilobytes; -1 if it is missing.
qint64 statusKilobytes(const char *key);

// The dictionary files of "://data/", listed and ordered as the window lists them.
QFileInfoList dictionaryFiles();

// Puts the bundle at the path in place of the program's embedded one; false on failure.
bool replaceEmbeddedBundle(const QString &bundlePath);

template<typename T>
T median(QVector<T> values)
{
    if (values.isEmpty())
        return T();
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

// A figure over its floor; a floor too small to be timed counts as one nanosecond.
inline double ratio(qint64 value, qint64 floor)
{
    return double(value) / double(qMax<qint64>(floor, 1));
}

// One figure of a child's report: "key value" on a line of its own.
void report(const char *key, qint64 value);
