#pragma once

#include <QString>

// The fixed file version of the executable at the path, as "a.b.c.d", or empty.
QString fileVersionText(const QString &executablePath);
