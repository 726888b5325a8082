/*
 * Formats figures and prints them as a fixed-width table of figure, value, floor, ratio and goal.
 * A negative ratio or goal leaves its cell empty; otherwise the goal cell reads "<= 3.0  met" when
 * the ratio is at most the goal and "NOT MET" when it is above.
 */
#include "table.h"

#include <cstdio>

QString milliseconds(qint64 nanoseconds)
{
    // 1234567 ns gives "1.23 ms".
    return QString::number(double(nanoseconds) / 1e6, 'f', 2) + QStringLiteral(" ms");
}

QString mebibytes(qint64 bytes)
{
    // 1572864 bytes gives "1.5 MiB".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MiB");
}

QString instructions(qint64 count)
{
    return QString::number(double(count) / 1e6, 'f', 2) + QStringLiteral(" M");
}

void printColumnHeadings()
{
    // The widths match printRow so that headings sit over their columns.
    std::printf("%-44s %12s %12s %7s  %s\n", "figure", "value", "floor", "ratio", "goal");
}

void printHeading(const QString &heading)
{
    std::printf("\n%s\n", qPrintable(heading));
}

void printRow(const QString &figure, const QString &value, const QString &floor, double ratio,
              double goal)
{
    const QString ratioText = ratio < 0 ? QString() : QString::number(ratio, 'f', 2);
    const QString goalText = goal < 0 ? QString()
                                      : QStringLiteral("<= %1  %2").arg(goal, 0, 'f', 1)
                                            .arg(ratio <= goal ? "met" : "NOT MET");
    std::printf("%-44s %12s %12s %7s  %s\n", qPrintable(figure), qPrintable(value),
                qPrintable(floor), qPrintable(ratioText), qPrintable(goalText));
    // Flushed per row so that each line appears at once, even when output goes to a pipe.
    std::fflush(stdout);
}
