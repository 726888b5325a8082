#include "mainwindow.h"
#include "versiontext.h"

#include <QApplication>
#include <QIcon>
#include <QtPlugin>

// A statically linked Qt has its plug-ins built in and needs them registered here; Debian's
// shared Qt finds the ICO and platform plug-ins on disk at run time instead.
#ifdef QT_STATIC
Q_IMPORT_PLUGIN(QICOPlugin)
#ifdef Q_OS_WIN
Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
#endif
#endif

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString version = fileVersionText(QCoreApplication::applicationFilePath());
    QCoreApplication::setApplicationName(QStringLiteral("Tavoren"));
    QCoreApplication::setApplicationVersion(version);
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrell"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ambrell.example"));
    QApplication::setWindowIcon(QIcon(QStringLiteral("://images/main_icon.ico")));

    MainWindow window(nullptr);
    window.setWindowTitle(QCoreApplication::applicationName());
    window.show();
    return application.exec();
}
