/*
 * Sets the application's name, organisation and window icon, and uses as its version the text
 * fileVersionText gives for the running executable's path.
 */
#include "startup.h"

#include "versiontext.h"

#include <QApplication>
#include <QIcon>

void setUpApplication()
{
    const QString version = fileVersionText(QCoreApplication::applicationFilePath());
    QCoreApplication::setApplicationName(QStringLiteral("Tavoren"));
    QCoreApplication::setApplicationVersion(version);
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrell"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ambrell.example"));
    QApplication::setWindowIcon(QIcon(QStringLiteral("://images/main_icon.ico")));
}
