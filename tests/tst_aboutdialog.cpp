// The about dialog and how the main window opens it.
#include "aboutdialog.h"
#include "mainwindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Delivers pending DeferredDelete events at once, so a dialog closed with WA_DeleteOnClose is
// destroyed before the next check without running an event loop.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Finds a QLabel by object name among all of the dialog's descendants; null when none has that
// name.
QLabel *label(const QWidget &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QLatin1String(name));
}

} // namespace

class AboutDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void requestsOpenNewDialogs();
    void closedDialogIsDeleted();
    void sizeFollowsLayout();
    void versionSpan_data();
    void versionSpan();
    void pictures();
    void formLayout_data();
    void formLayout();
    void textsAndLinks();
    void mainWindowStyleLeavesDialogLook();
};

// The dialog reads this name, version and icon when it is built; versionSpan changes the version
// only around one construction and then restores it.
void AboutDialogTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavoren"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral("://images/main_icon.ico")));
}

void AboutDialogTest::requestsOpenNewDialogs()
{
    MainWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // F1 opens the first dialog. Each of the two clicks on help_button below must add one more
    // dialog rather than reuse an open one.
    QTest::keyClick(&window, Qt::Key_F1);
    // The shortcut's click is animated and lands a moment later.
    QTRY_COMPARE(window.findChildren<AboutDialog *>().size(), 1);
    auto *help = window.findChild<QToolButton *>(QStringLiteral("help_button"));
    QTest::mouseClick(help, Qt::LeftButton);
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(window.findChildren<AboutDialog *>().size(), 3);

    const QList<AboutDialog *> dialogs = window.findChildren<AboutDialog *>();
    for (AboutDialog *dialog : dialogs) {
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->parentWidget(), &window);
    }
    // Closing one dialog must delete only that one, once deferred deletes are delivered, and leave
    // the other two open.
    QTest::mouseClick(dialogs.first()->findChild<QPushButton *>(QStringLiteral("close_button")),
                      Qt::LeftButton);
    processDeferredDeletes();
    QCOMPARE(window.findChildren<AboutDialog *>().size(), 2);
}

void AboutDialogTest::closedDialogIsDeleted()
{
    QWidget parent;
    QPointer<AboutDialog> dialog = new AboutDialog(&parent);
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    dialog->show();
    // Escape closes the dialog. The QPointer still holds it until the posted deletion is
    // delivered, and it becomes null once the object is destroyed.
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    QVERIFY(dialog);
    processDeferredDeletes();
    QVERIFY(!dialog);
}

void AboutDialogTest::sizeFollowsLayout()
{
    AboutDialog dialog(nullptr);
    // The size must come from the layout's size hint, not from a fixed 474 by 219.
    QCOMPARE(dialog.size(), dialog.sizeHint());
    QVERIFY(dialog.size() != QSize(474, 219));
}

void AboutDialogTest::versionSpan_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("version block read") << "1.0.0.0";
    QTest::newRow("no version block") << "";
}

void AboutDialogTest::versionSpan()
{
    QFETCH(QString, version);

    // The default is restored right after construction. A failing comparison returns early and
    // would otherwise leave the empty version in place for later tests.
    QCoreApplication::setApplicationVersion(version);
    AboutDialog dialog(nullptr);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    // With an empty version the label still holds the span, with nothing inside it.
    QCOMPARE(label(dialog, "version_label")->text(),
             "<span style=\" font-size:18pt;\">" + version + "</span>");
    QCOMPARE(label(dialog, "name_label")->text(),
             QStringLiteral("<span style=\" font-size:24pt;\">Tavoren</span>"));
}

void AboutDialogTest::pictures()
{
    AboutDialog dialog(nullptr);
    // The logo appears as a 322 by 40 pixmap in the label named date_label, which has no text.
    const QPixmap logo = label(dialog, "date_label")->pixmap(Qt::ReturnByValue);
    QCOMPARE(logo.size(), QSize(322, 40));
    QVERIFY(label(dialog, "date_label")->text().isEmpty());

    const QPixmap icon = label(dialog, "icon_label")->pixmap(Qt::ReturnByValue);
    QCOMPARE(icon.size(), QSize(128, 128));
    // The icon label shows the application icon set in initTestCase, rendered at 128 by 128 and
    // compared pixel by pixel through QImage.
    QCOMPARE(icon.toImage(), QApplication::windowIcon().pixmap(128, 128).toImage());
    QCOMPARE(label(dialog, "icon_label")->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(!dialog.windowIcon().isNull());
    QVERIFY(dialog.windowIcon().availableSizes().contains(QSize(72, 72)));
}

void AboutDialogTest::formLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("layoutName");
    QTest::addColumn<QRect>("cell");

    // A cell as (column, row, column span, row span).
    QTest::newRow("credits block") << "widget" << "gridLayout" << QRect(0, 4, 3, 1);
    QTest::newRow("name") << "name_label" << "gridLayout" << QRect(1, 0, 2, 1);
    QTest::newRow("version") << "version_label" << "gridLayout" << QRect(1, 1, 2, 1);
    QTest::newRow("logo") << "date_label" << "gridLayout" << QRect(1, 2, 2, 1);
    QTest::newRow("icon") << "icon_label" << "gridLayout" << QRect(0, 0, 1, 3);
    QTest::newRow("maker line") << "label_2" << "gridLayout_2" << QRect(0, 0, 1, 1);
    QTest::newRow("programmer line") << "label" << "gridLayout_2" << QRect(0, 1, 1, 1);
    QTest::newRow("close button") << "close_button" << "gridLayout_2" << QRect(1, 1, 1, 1);
}

void AboutDialogTest::formLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, layoutName);
    QFETCH(QRect, cell);

    AboutDialog dialog(nullptr);
    auto *grid = dialog.findChild<QGridLayout *>(layoutName);
    int row, column, rowSpan, columnSpan;
    // indexOf finds the widget among the layout's items. getItemPosition gives row before column,
    // so the values are reordered below to match the data's (column, row, column span, row span).
    grid->getItemPosition(grid->indexOf(dialog.findChild<QWidget *>(name)), &row, &column,
                          &rowSpan, &columnSpan);
    QCOMPARE(QRect(column, row, columnSpan, rowSpan), cell);
}

void AboutDialogTest::textsAndLinks()
{
    AboutDialog dialog(nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("AboutDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About..."));
    QCOMPARE(dialog.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("close_button"))->text(),
             QStringLiteral("Close"));
    const QString link = QStringLiteral("<a href=\"https://%1/\"><span style=\" text-decoration: "
                                        "underline; color:#0000ff;\">%1</span></a>");
    QCOMPARE(label(dialog, "label")->text(),
             "<html><head/><body><p>Programmer:<br/>The Tavoren developers "
                 + link.arg(QStringLiteral("tavoren.ambrell.example")) + "</p></body></html>");
    QCOMPARE(label(dialog, "label_2")->text(),
             "<html><head/><body><p>Copyright holder:<br/>Ambrell "
                 + link.arg(QStringLiteral("www.ambrell.example")) + "</p></body></html>");
    // The two credit lines and the logo label must each open their links themselves; the label's
    // name serves as the failure message.
    for (const char *name : {"label", "label_2", "date_label"})
        QVERIFY2(label(dialog, name)->openExternalLinks(), name);
    for (const char *name : {"label", "label_2"})
        QVERIFY(!label(dialog, name)->wordWrap());
    // The dialog's outer layout keeps no bottom margin.
    QCOMPARE(dialog.layout()->contentsMargins().bottom(), 0);
}

void AboutDialogTest::mainWindowStyleLeavesDialogLook()
{
    // The main window's style sheet would cascade to its children, so a dialog parented to it is
    // compared with one under a plain widget.
    MainWindow window;
    QVERIFY(!window.styleSheet().isEmpty());
    AboutDialog styled(&window);
    QWidget plainParent;
    AboutDialog plain(&plainParent);
    const QList<QWidget *> styledWidgets = styled.findChildren<QWidget *>();
    const QList<QWidget *> plainWidgets = plain.findChildren<QWidget *>();
    QCOMPARE(styledWidgets.size(), plainWidgets.size());
    // Children are paired by index, which relies on two dialogs built the same way listing their
    // children in the same order.
    for (int i = 0; i < styledWidgets.size(); ++i) {
        QCOMPARE(styledWidgets.at(i)->font(), plainWidgets.at(i)->font());
        QCOMPARE(styledWidgets.at(i)->palette(), plainWidgets.at(i)->palette());
        QCOMPARE(styledWidgets.at(i)->sizeHint(), plainWidgets.at(i)->sizeHint());
    }
}

QTEST_MAIN(AboutDialogTest)
#include "tst_aboutdialog.moc"
