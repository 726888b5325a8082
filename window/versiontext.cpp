#include "versiontext.h"

QString fileVersionText(const QString &executablePath)
{
    Q_UNUSED(executablePath)
    return QString();
}
