// The main window's form, wiring, dragging, minimising and background.
#include "mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const char styleSheet[] =
    "#name_edit {\n\tfont-size: 24px;\n\tfont-weight: bold;\n}\n\n"
    "#text_label {\n\tfont-size: 16px;\n}\n\n"
    "QScrollArea, #scrollAreaWidgetContents {\n\tbackground: transparent;\n}\n\n"
    "QScrollArea {\n\tborder: none;\n}\n\n"
    "QToolButton {\n\tbackground: transparent;\n\tborder: none;\n}\n\n"
    "#title_label {\n\tfont-size: 16px;\n}";

// Builds one synthetic mouse event and delivers it synchronously. It follows Qt's convention:
// button() names the button that caused a press or release and is none for a move. buttons() is
// the state after the event, so the button stays held for a press or a move and is empty after a
// release.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &localPos, Qt::MouseButton button)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, localPos, target->mapToGlobal(localPos),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Sends a move with the button held, giving the global position and deriving the local one from
// it. A handler working in screen coordinates then sees exactly the requested point, even if the
// window has moved since the press.
void sendMoveToGlobal(QWidget *target, const QPoint &globalPos, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseMove, target->mapFromGlobal(globalPos), globalPos,
                      Qt::NoButton, button, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// Registers the enum and the flag type so that they can be carried in QTest data columns and read
// back with QFETCH.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Qt::WindowStates)

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void widgetTree_data();
    void widgetTree();
    void fixedGeometry_data();
    void fixedGeometry();
    void stackingOrder();
    void layouts();
    void textsAndTooltips_data();
    void textsAndTooltips();
    void styleSheetAndLocale();
    void windowAttributes();
    void dragMovesWindow_data();
    void dragMovesWindow();
    void noDragWhileControlUnderMouse_data();
    void noDragWhileControlUnderMouse();
    void pressOnChildKeepsOffset();
    void minimizeLeavesOnlyMinimized_data();
    void minimizeLeavesOnlyMinimized();
    void backgroundFollowsResize_data();
    void backgroundFollowsResize();
    void f1ClicksHelpButton();
    void tabFollowsCreationOrder();
    void closeButtonClosesWindow();
};

// Runs once before every test. The title label is expected to show the application name, so the
// name must be set before any window is built.
void MainWindowTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavoren"));
}

void MainWindowTest::widgetTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");

    // Each row gives an object name, its exact class and the object name of its parent. Layouts
    // appear here because they are QObject children of the widget they manage.
    const struct { const char *name, *className, *parentName; } rows[] = {
        {"centralWidget", "QWidget", "MainWindow"},
        {"backgroung_label", "QLabel", "centralWidget"},
        {"minimize_button", "QToolButton", "centralWidget"},
        {"close_button", "QToolButton", "centralWidget"},
        {"widget_3", "QWidget", "centralWidget"},
        {"gridLayout", "QGridLayout", "widget_3"},
        {"title_label", "QLabel", "widget_3"},
        {"widget", "QWidget", "widget_3"},
        {"verticalLayout_2", "QVBoxLayout", "widget"},
        {"label", "QLabel", "widget"},
        {"book_box", "QComboBox", "widget"},
        {"contents_list", "QTreeWidget", "widget"},
        {"widget_2", "QWidget", "widget_3"},
        {"verticalLayout_3", "QVBoxLayout", "widget_2"},
        {"label_2", "QLabel", "widget_2"},
        {"search_edit", "QLineEdit", "widget_2"},
        {"found_tree", "QTreeWidget", "widget_2"},
        {"label_4", "QLabel", "widget_3"},
        {"scrollArea", "QScrollArea", "widget_3"},
        {"verticalLayout", "QVBoxLayout", "scrollAreaWidgetContents"},
        {"name_edit", "QLabel", "scrollAreaWidgetContents"},
        {"text_label", "QLabel", "scrollAreaWidgetContents"},
        {"help_button", "QToolButton", "centralWidget"},
    };
    // The object name doubles as the row tag, so a failure names the missing or misplaced object
    // directly.
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.name << row.className << row.parentName;
}

void MainWindowTest::widgetTree()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);

    MainWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    // findChild searches recursively, so this finds layouts as well as widgets at any depth below
    // the window.
    QObject *object = window.findChild<QObject *>(name);
    QVERIFY(object);
    // Compares the most derived class name, so a subclass of the expected class also fails.
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    // Checking the parent by name pins the exact nesting that the form builds.
    QCOMPARE(object->parent()->objectName(), parentName);
}

void MainWindowTest::fixedGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // A negative y places a button partly above the central widget's top edge. At y = -2 a 35 px
    // button spans rows -2 to 32.
    QTest::newRow("minimize button, 1 px above the edge") << "minimize_button"
                                                          << QRect(240, -1, 35, 35);
    QTest::newRow("close button, 2 px above the edge") << "close_button" << QRect(280, -2, 35, 35);
    QTest::newRow("help button, 2 px above the edge") << "help_button" << QRect(200, -2, 35, 35);
    // widget_3 starts 20 px down and fills the rest of the 521 px height exactly (20 + 501), but
    // it is 731 wide against a window 732 wide.
    QTest::newRow("block one pixel short of the right edge") << "widget_3"
                                                             << QRect(0, 20, 731, 501);
}

void MainWindowTest::fixedGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    MainWindow window;
    // The window starts at a fixed 732 by 521, so the expected geometries are absolute positions
    // within that frame.
    QCOMPARE(window.size(), QSize(732, 521));
    auto *widget = window.findChild<QWidget *>(name);
    QCOMPARE(widget->geometry(), geometry);

    // Without a layout on the central widget, the fixed widgets stay where they are.
    window.resize(900, 700);
    QCOMPARE(widget->geometry(), geometry);
}

void MainWindowTest::stackingOrder()
{
    MainWindow window;
    const QWidget *central = window.centralWidget();
    QCOMPARE(central->objectName(), QStringLiteral("centralWidget"));
    QStringList order;
    // children() lists the children in stacking order from bottom to top, so the background is
    // lowest and the help button is topmost.
    for (const QObject *child : central->children())
        order << child->objectName();
    const QStringList expected = {QStringLiteral("backgroung_label"), QStringLiteral("widget_3"),
                                  QStringLiteral("close_button"), QStringLiteral("minimize_button"),
                                  QStringLiteral("help_button")};
    QCOMPARE(order, expected);
    // With no layout, the central widget never repositions its children; the resize check in
    // fixedGeometry depends on this.
    QVERIFY(!central->layout());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Where the buttons overlap the block below, they receive the mouse.
    for (const char *button : {"help_button", "minimize_button", "close_button"}) {
        auto *widget = window.findChild<QWidget *>(button);
        // For help_button at (200, -2, 35, 35), bottomLeft is (200, 32), and adding (17, -3) gives
        // (217, 29). That point lies inside the button and also inside widget_3, which starts at y
        // = 20. childAt must return the button because it is stacked above.
        const QPoint overlap = widget->geometry().bottomLeft() + QPoint(17, -3);
        QCOMPARE(central->childAt(overlap), widget);
    }
}

void MainWindowTest::layouts()
{
    MainWindow window;
    auto *grid = window.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    // The grid's horizontal and vertical spacing differ, so each is checked on its own rather than
    // through spacing().
    QCOMPARE(grid->horizontalSpacing(), 18);
    QCOMPARE(grid->verticalSpacing(), 6);
    QCOMPARE(grid->contentsMargins(), QMargins(30, 9, 30, 18));

    // Each cell gives the row, column and row span, and every cell spans one column. The scroll
    // area occupies column 1 beside all four rows of column 0.
    const struct { const char *name; int row, column, rowSpan; } cells[] = {
        {"title_label", 0, 0, 1}, {"widget", 1, 0, 1}, {"widget_2", 2, 0, 1},
        {"label_4", 3, 0, 1}, {"scrollArea", 0, 1, 4},
    };
    for (const auto &cell : cells) {
        const int index = grid->indexOf(window.findChild<QWidget *>(cell.name));
        int row, column, rowSpan, columnSpan;
        // getItemPosition reports the span as well as the origin, so a widget that is moved or
        // stretched across cells fails the comparison.
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QVector<int>({row, column, rowSpan, columnSpan}),
                 QVector<int>({cell.row, cell.column, cell.rowSpan, 1}));
    }

    for (const char *name : {"verticalLayout_2", "verticalLayout_3", "verticalLayout"}) {
        auto *layout = window.findChild<QVBoxLayout *>(name);
        // Only the layout inside the scroll area's contents has 6 px margins on every side; the
        // two panel layouts have none.
        const int margin = qstrcmp(name, "verticalLayout") == 0 ? 6 : 0;
        QCOMPARE(layout->spacing(), 6);
        QCOMPARE(layout->contentsMargins(), QMargins(margin, margin, margin, margin));
    }

    auto *contents = window.findChild<QTreeWidget *>(QStringLiteral("contents_list"));
    auto *found = window.findChild<QTreeWidget *>(QStringLiteral("found_tree"));
    for (QTreeWidget *tree : {contents, found}) {
        QCOMPARE(tree->columnCount(), 1);
        QVERIFY(tree->isHeaderHidden());
    }
    // The contents tree takes spare height in its panel; the search tree is not given this policy
    // here.
    QCOMPARE(contents->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(contents->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);

    auto *scrollArea = window.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    // widgetResizable makes the contents widget follow the scroll area's size, so the
    // word-wrapping labels inside rewrap instead of scrolling sideways.
    QVERIFY(scrollArea->widgetResizable());
    QCOMPARE(scrollArea->widget()->objectName(), QStringLiteral("scrollAreaWidgetContents"));

    auto *name = window.findChild<QLabel *>(QStringLiteral("name_edit"));
    auto *text = window.findChild<QLabel *>(QStringLiteral("text_label"));
    QCOMPARE(name->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(name->alignment(), Qt::AlignCenter);
    QCOMPARE(text->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(text->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(name->wordWrap() && text->wordWrap());
    // AutoText lets each label choose rich or plain text from whatever content it is later given.
    for (QLabel *label : {name, text})
        QCOMPARE(label->textFormat(), Qt::AutoText);

    for (const char *button : {"help_button", "minimize_button", "close_button"}) {
        auto *toolButton = window.findChild<QToolButton *>(button);
        // The three tool buttons show 32 px icons with no text.
        QCOMPARE(toolButton->iconSize(), QSize(32, 32));
        QVERIFY(toolButton->text().isEmpty());
    }
}

void MainWindowTest::textsAndTooltips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");

    // An empty text column means the widget must have no text. The tool buttons carry their
    // meaning only in their tool tips.
    QTest::newRow("minimize") << "minimize_button" << "" << "Minimize";
    QTest::newRow("close") << "close_button" << "" << "Exit";
    QTest::newRow("help") << "help_button" << "" << "About...";
    QTest::newRow("title") << "title_label" << "Tavoren" << "";
    QTest::newRow("browse") << "label" << "Browse:" << "";
    QTest::newRow("search") << "label_2" << "Search" << "";
    QTest::newRow("footer")
        << "label_4"
        << "<html><head/><body><p>&#169; <a href=\"https://www.ambrell.example/\"><span style=\""
           " text-decoration: underline; color:#0000ff;\">www.ambrell.example</span></a></p>"
           "</body></html>"
        << "";
    QTest::newRow("word name starts empty") << "name_edit" << "" << "";
    QTest::newRow("meanings start empty") << "text_label" << "" << "";
}

void MainWindowTest::textsAndTooltips()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);

    MainWindow window;
    QWidget *widget = window.findChild<QWidget *>(name);
    // Reading "text" as a property works for both labels and tool buttons through the meta-object
    // system. A widget without such a property yields an invalid variant, whose string is empty.
    QCOMPARE(widget->property("text").toString(), text);
    QCOMPARE(widget->toolTip(), toolTip);
}

void MainWindowTest::styleSheetAndLocale()
{
    MainWindow window;
    // Comparing the length first gives a short numeric failure before the full text comparison.
    QCOMPARE(window.styleSheet().size(), 283);
    QCOMPARE(window.styleSheet(), QString::fromLatin1(styleSheet));
    QCOMPARE(window.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    // The text label must use the same locale as the window rather than one of its own.
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("text_label"))->locale(), window.locale());
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("label_4"))->openExternalLinks());
    // The help button's F1 shortcut is only declared here; f1ClicksHelpButton checks that pressing
    // it really clicks.
    QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("help_button"))->shortcut(),
             QKeySequence(QStringLiteral("F1")));
}

void MainWindowTest::windowAttributes()
{
    MainWindow window;
    // A translucent, frameless window has no system title bar and draws its own outline.
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    // There is neither a menu bar nor a status bar, so every control lives under the central
    // widget.
    QVERIFY(!window.menuWidget() && !window.findChild<QStatusBar *>());
    // Relies on initTestCase having set the application name before the window was built.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("title_label"))->text(),
             QCoreApplication::applicationName());
}

void MainWindowTest::dragMovesWindow_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    // Every mouse button must drag the window, not only the left one.
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void MainWindowTest::dragMovesWindow()
{
    QFETCH(Qt::MouseButton, button);

    MainWindow window;
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    // The window records (150, 10) as its offset at the press. The move goes 40 right and 25 down
    // of that point on screen, so the window must follow by the same amount.
    const QPoint pressed(150, 10);
    sendMouse(&window, QEvent::MouseButtonPress, pressed, button);
    sendMoveToGlobal(&window, window.mapToGlobal(pressed) + QPoint(40, 25), button);
    // The change in position equals the mouse displacement: start plus (40, 25).
    QCOMPARE(window.pos(), start + QPoint(40, 25));
}

void MainWindowTest::noDragWhileControlUnderMouse_data()
{
    QTest::addColumn<QString>("control");
    // Any one of these controls, marked as under the mouse, must stop a drag.
    for (const char *name : {"book_box", "minimize_button", "help_button", "close_button"})
        QTest::newRow(name) << name;
}

void MainWindowTest::noDragWhileControlUnderMouse()
{
    QFETCH(QString, control);

    MainWindow window;
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(150, 10), Qt::LeftButton);
    // Marks the control as hovered, as Qt does when the pointer enters it, without moving the real
    // cursor.
    window.findChild<QWidget *>(control)->setAttribute(Qt::WA_UnderMouse);
    sendMoveToGlobal(&window, window.mapToGlobal(QPoint(190, 40)), Qt::LeftButton);
    // A move of (40, 30) from the press point must leave the window where it was.
    QCOMPARE(window.pos(), start);
}

void MainWindowTest::pressOnChildKeepsOffset()
{
    MainWindow window;
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint pressed(150, 10);
    sendMouse(&window, QEvent::MouseButtonPress, pressed, Qt::LeftButton);
    // Releasing before the next click shows that the stored offset outlives a release.
    sendMouse(&window, QEvent::MouseButtonRelease, pressed, Qt::LeftButton);

    // The search line accepts its press, so the window keeps the offset of the last one.
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("search_edit"));
    // mouseClick delivers the press and the release to the line edit itself, through the normal
    // event path.
    QTest::mouseClick(search, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    const QPoint start = window.pos();
    // The move is measured from the first press point, so a window still using that offset moves
    // by exactly (7, 9).
    sendMoveToGlobal(&window, window.mapToGlobal(pressed) + QPoint(7, 9), Qt::LeftButton);
    QCOMPARE(window.pos(), start + QPoint(7, 9));
}

void MainWindowTest::minimizeLeavesOnlyMinimized_data()
{
    QTest::addColumn<Qt::WindowStates>("before");
    // The rows cover no state, each single state, and both states together.
    QTest::newRow("normal") << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("maximized") << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
    QTest::newRow("maximized and full screen")
        << Qt::WindowStates(Qt::WindowMaximized | Qt::WindowFullScreen);
}

void MainWindowTest::minimizeLeavesOnlyMinimized()
{
    QFETCH(Qt::WindowStates, before);

    MainWindow window;
    // The state is set before show, so the window starts in it.
    window.setWindowState(before);
    window.show();
    QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("minimize_button")),
                      Qt::LeftButton);
    // Whatever flags were set before, the click must leave only minimized, clearing maximized and
    // full screen rather than adding to them.
    QCOMPARE(window.windowState(), Qt::WindowStates(Qt::WindowMinimized));
}

void MainWindowTest::backgroundFollowsResize_data()
{
    QTest::addColumn<QSize>("size");
    // The sizes include both larger and smaller than the start size, so the background must shrink
    // as well as grow.
    QTest::newRow("start size") << QSize(732, 521);
    QTest::newRow("wider") << QSize(1000, 600);
    QTest::newRow("narrower") << QSize(400, 300);
}

void MainWindowTest::backgroundFollowsResize()
{
    QFETCH(QSize, size);

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(size);
    // Sending the resize event directly makes the window's resize handler run before the checks,
    // whenever the platform delivers its own.
    QResizeEvent event(size, window.size());
    QCoreApplication::sendEvent(&window, &event);
    auto *background = window.findChild<QLabel *>(QStringLiteral("backgroung_label"));
    // The background label must cover the whole window from its top-left corner.
    QCOMPARE(background->geometry(), QRect(QPoint(0, 0), window.size()));
    const QPixmap picture = background->pixmap(Qt::ReturnByValue);
    QCOMPARE(picture.width(), window.width());
    // The picture is scaled to the window's width and keeps a 1024 by 728 shape, so it can be
    // shorter than the window. At width 1000 the height must be within one pixel of 1000 × 728 /
    // 1024 ≈ 710.9. At width 400 it is about 284.4, below the 300 px window.
    QVERIFY(qAbs(picture.height() - window.width() * 728.0 / 1024.0) < 1.0);
}

void MainWindowTest::f1ClicksHelpButton()
{
    MainWindow window;
    window.show();
    // Key events go to the focus widget of the active window, so the window must be active before
    // F1 is pressed.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The spy counts each emission of the help button's clicked() signal.
    QSignalSpy clicks(window.findChild<QToolButton *>(QStringLiteral("help_button")),
                      SIGNAL(clicked()));
    QTest::keyClick(&window, Qt::Key_F1);
    // A shortcut animates the click, which lands a moment later.
    QTRY_COMPARE(clicks.count(), 1);
}

void MainWindowTest::tabFollowsCreationOrder()
{
    MainWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *first = window.findChild<QWidget *>(QStringLiteral("minimize_button"));
    // Tab focus starts from the minimize button.
    first->setFocus(Qt::TabFocusReason);
    QStringList order;
    // Eight presses visit each of the eight focusable widgets once and then wrap around.
    for (int i = 0; i < 8; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected = {"minimize_button", "close_button", "book_box", "contents_list",
                                  "search_edit", "found_tree", "scrollArea", "help_button"};
    QCOMPARE(order, expected);
    // After the eighth Tab, focus is back on the minimize button, so no further widget takes tab
    // focus.
    QCOMPARE(QApplication::focusWidget(), first);
}

void MainWindowTest::closeButtonClosesWindow()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("close_button")),
                      Qt::LeftButton);
    // The test needs only that the click leaves the window no longer visible.
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
