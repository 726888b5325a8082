#pragma once

// The printed table: one row per figure, with its floor, their ratio and the goal.

#include <QString>

#include <QtGlobal>

QString milliseconds(qint64 nanoseconds);
QString mebibytes(qint64 bytes);
QString instructions(qint64 count);

void printColumnHeadings();
void printHeading(const QString &heading);
// A negative ratio or goal leaves its column empty.
void printRow(const QString &figure, const QString &value, const QString &floor = QString(),
              double ratio = -1, double goal = -1);
