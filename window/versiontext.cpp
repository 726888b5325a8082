#include "versiontext.h"

#include "fileversion.h"

#include <QDir>
#include <QStringList>

QString fileVersionText(const QString &executablePath)
{
    // Windows' module loader, which the version calls use, wants its own separators.
    const QString nativePath = QDir::toNativeSeparators(executablePath);
    const std::optional<FileVersionParts> parts =
        readFileVersionParts(nativePath.toStdU16String());
    if (!parts)
        return QString();

    QStringList numbers;
    for (const std::uint16_t part : *parts)
        numbers << QString::number(part, 10);
    return numbers.join(QLatin1Char('.'));
}
