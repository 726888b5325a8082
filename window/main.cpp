#include "mainwindow.h"
#include "startup.h"

#include <QApplication>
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
    setUpApplication();

    MainWindow window(nullptr);
    window.setWindowTitle(QCoreApplication::applicationName());
    window.show();
    return application.exec();
}
