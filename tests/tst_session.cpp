// A whole session on the embedded dictionaries, as a person would have it: every book, a
// word of each, searches, about dialogs closed three ways, the window closed. In the
// sanitizer build the leak check at exit covers everything the session allocated.
#include "aboutdialog.h"
#include "mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The first item of the tree at the given depth (0: top level), expanded into view.
QTreeWidgetItem *firstItemAtDepth(QTreeWidget *tree, int depth)
{
    // Starting from the invisible root, the loop steps down depth + 1 times, so depth 0 yields a
    // top-level item. It returns null as soon as a level has no children.
    QTreeWidgetItem *item = tree->invisibleRootItem();
    for (int level = 0; level <= depth; ++level) {
        if (item->childCount() == 0)
            return nullptr;
        // Each parent is expanded so that its first child is laid out and its visual rectangle can
        // be clicked.
        item->setExpanded(true);
        item = item->child(0);
    }
    // Scrolling keeps the item's rectangle inside the viewport; otherwise the click in click()
    // would miss it.
    tree->scrollToItem(item);
    return item;
}

void click(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // tree widget itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(item).center());
}

// The about dialog that the last request opened.
QPointer<AboutDialog> newestDialog(const MainWindow &window)
{
    const QList<AboutDialog *> dialogs = window.findChildren<AboutDialog *>();
    // The last child found is taken as the newest. QPointer turns null once that dialog is
    // deleted, which the session checks after each kind of close.
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

void processDeferredDeletes()
{
    // This delivers pending deleteLater requests without running the event loop, so a closed
    // dialog's QPointer reads as null right away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeSession();
};

void SessionTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavoren"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral("://images/main_icon.ico")));
}

void SessionTest::wholeSession()
{
    // This pointer is declared outside the window's scope, so after the window is destroyed it can
    // show whether the dialog left open went with it.
    QPointer<AboutDialog> leftOpen;
    {
        MainWindow window;
        window.show();
        QApplication::setActiveWindow(&window);
        // Mouse and key clicks below need the window to be active; F1 in particular only reaches
        // an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *box = window.findChild<QComboBox *>(QStringLiteral("book_box"));
        auto *contents = window.findChild<QTreeWidget *>(QStringLiteral("contents_list"));
        auto *found = window.findChild<QTreeWidget *>(QStringLiteral("found_tree"));
        auto *search = window.findChild<QLineEdit *>(QStringLiteral("search_edit"));
        auto *name = window.findChild<QLabel *>(QStringLiteral("name_edit"));
        auto *help = window.findChild<QToolButton *>(QStringLiteral("help_button"));
        QVERIFY(box->count() > 0);

        // For each book, the first word under the first top-level entry is clicked, and the name
        // label must then show that word.
        for (int book = 0; book < box->count(); ++book) {
            box->setCurrentIndex(book);
            QTreeWidgetItem *word = firstItemAtDepth(contents, 1);
            // The failure message names the book whose contents had no word.
            QVERIFY2(word, qPrintable(box->itemText(book)));
            click(contents, word);
            QCOMPARE(name->text(), word->text(0));
        }

        // The texts mix matches, no matches, an empty text and an invalid "(". A word is clicked
        // only where a result at depth 2 exists.
        for (const char *text : {"a", "^ab", "(", "[a-c]+n$", "", "zzz", "\\(", "."}) {
            search->setText(QString::fromLatin1(text));
            QTreeWidgetItem *word = firstItemAtDepth(found, 2);
            if (word) {
                click(found, word);
                QCOMPARE(name->text(), word->text(0));
            }
        }
        // After the loop, "." is the last search and must have found something, so the emptying
        // checked next is the effect of "(".
        QVERIFY(found->topLevelItemCount() > 0);
        search->setText(QStringLiteral("("));
        // An invalid expression leaves no results at all, not the previous search's results.
        QCOMPARE(found->topLevelItemCount(), 0);

        QTest::mouseClick(help, Qt::LeftButton);
        QPointer<AboutDialog> closedByButton = newestDialog(window);
        QVERIFY(closedByButton);
        QTest::mouseClick(closedByButton->findChild<QPushButton *>(QStringLiteral("close_button")),
                          Qt::LeftButton);
        processDeferredDeletes();
        QVERIFY(closedByButton.isNull());

        // The window is made active again after the first dialog closes, so that F1 reaches it.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F1);
        // QTRY_VERIFY polls until the dialog appears, since it may not exist right after the key
        // click.
        QTRY_VERIFY(newestDialog(window));
        QPointer<AboutDialog> closedByEscape = newestDialog(window);
        QTest::keyClick(closedByEscape, Qt::Key_Escape);
        processDeferredDeletes();
        QVERIFY(closedByEscape.isNull());

        QTest::mouseClick(help, Qt::LeftButton);
        leftOpen = newestDialog(window);
        QVERIFY(leftOpen);

        // This close_button is the window's own, found on the window, unlike the dialog's button
        // found on the dialog above.
        QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("close_button")),
                          Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }
    // The dialog was found among the window's children, so destroying the window at the end of the
    // scope must also destroy it.
    QVERIFY(leftOpen.isNull());
}

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
