// Listing the books, filling the contents tree and showing a clicked word.
#include "fixturebundle.h"
#include "mainwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// Two chapters of made-up entries. Abel has three meanings, one of them holding an encoded CR LF
// and one starting with a blank. Boaz has no meanings. The last word's name holds escaped tags,
// which the parser turns back into "<sc>" and "</sc>".
const char library[] =
    "<?xml version=\"1.0\"?>\n"
    "<BOOK NAME=\"Names\">\n"
    "    <CHAPTER NAME=\"A\">\n"
    "        <WORD NAME=\"Aaron\">\n"
    "            <MEANING TEXT=\"Light\"/>\n"
    "        </WORD>\n"
    "        <WORD NAME=\"Abel\">\n"
    "            <MEANING TEXT=\"Breath\"/>\n"
    "            <MEANING TEXT=\"Son of Adam&#13;&#10;Brother of Cain\"/>\n"
    "            <MEANING TEXT=\" Meadow\"/>\n"
    "        </WORD>\n"
    "    </CHAPTER>\n"
    "    <CHAPTER NAME=\"B\">\n"
    "        <WORD NAME=\"Boaz\">\n"
    "        </WORD>\n"
    "        <WORD NAME=\"The &lt;sc&gt;Lord&lt;/sc&gt;\">\n"
    "            <MEANING TEXT=\"Title\"/>\n"
    "        </WORD>\n"
    "    </CHAPTER>\n"
    "</BOOK>\n";

// The third chapter is empty. Its long name only adds bytes to this file's size.
const char women[] =
    "<?xml version=\"1.0\"?>\n"
    "<BOOK NAME=\"Women's Book\">\n"
    "    <CHAPTER NAME=\"R\">\n"
    "        <WORD NAME=\"Ruth\">\n"
    "            <MEANING TEXT=\"Friend\"/>\n"
    "        </WORD>\n"
    "    </CHAPTER>\n"
    "    <CHAPTER NAME=\"Wives and mothers\">\n"
    "        <WORD NAME=\"Sarah\">\n"
    "            <MEANING TEXT=\"Princess\"/>\n"
    "        </WORD>\n"
    "        <WORD NAME=\"Abigail\">\n"
    "            <MEANING TEXT=\"Joy of the father\"/>\n"
    "        </WORD>\n"
    "    </CHAPTER>\n"
    "    <CHAPTER NAME=\"Padding to make this the larger file of the two\"/>\n"
    "</BOOK>\n";

// A book with one chapter named after it.
QString bookWithChapter(const QString &name)
{
    // Both "%1" markers take the same argument, so "Bee" gives a book named Bee with one chapter
    // named "Bee chapter".
    return QStringLiteral("<BOOK NAME=\"%1\"><CHAPTER NAME=\"%1 chapter\"/></BOOK>").arg(name);
}

QStringList comboTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QStringList topLevelTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// The item reached through the texts, one per level from the top.
QTreeWidgetItem *itemAt(QTreeWidget *tree, const QStringList &path)
{
    // Starting from the invisible root makes the first text match a top-level item. At each level
    // the first child with an equal text wins. An empty path returns the invisible root itself.
    QTreeWidgetItem *item = tree->invisibleRootItem();
    for (const QString &text : path) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i) {
            if (item->child(i)->text(0) == text)
                next = item->child(i);
        }
        // A missing text at any level ends the walk with nullptr, so callers can QVERIFY the
        // result.
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

void clickItem(QTreeWidget *tree, QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    // Ancestors are expanded first: a child of a collapsed item has an empty visual rect, and the
    // click would miss it.
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    // Scrolling keeps the item's rect inside the viewport, because visualItemRect is in viewport
    // coordinates.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), button, Qt::NoModifier,
                      tree->visualItemRect(item).center());
}

} // namespace

// Each slot builds its own bundle and window, so no state carries over from one test to the next.
class BrowsingTest : public QObject
{
    Q_OBJECT

private slots:
    void booksListedSmallestFirst();
    void invalidBookIndexLeavesTreeEmpty_data();
    void invalidBookIndexLeavesTreeEmpty();
    void startsWithFirstBookCollapsed();
    void wordDisplay_data();
    void wordDisplay();
    void nonWordItemsEmptyTheDisplay();
    void resultTreeShowsWordsAlike();
    void otherBookKeepsDisplayAndResults();
    void rightClickAndKeyboardChangeNothing();

private:
    // Shared fixture that registers the two sample books and finds the window's widgets by object
    // name.
    struct Window;
};

void BrowsingTest::booksListedSmallestFirst()
{
    FixtureBundle bundle;
    // Stored uncompressed, equal lengths give equal sizes.
    bundle.addFile(QStringLiteral("b.dat"), dictionaryFile(bookWithChapter("Bee").leftJustified(200), 0));
    // Same length as b.dat, so equal size. The expected list still puts Bee before Ayy.
    bundle.addFile(QStringLiteral("a.dat"), dictionaryFile(bookWithChapter("Ayy").leftJustified(200), 0));
    // An upper-case extension still counts as a book file.
    bundle.addFile(QStringLiteral("c.DAT"), dictionaryFile(bookWithChapter("Sea").leftJustified(300), 0));
    // A file whose root is not a BOOK adds no entry.
    bundle.addFile(QStringLiteral("none.dat"), dictionaryFile(QStringLiteral("<LIST/>"), 0));
    const QString nested = QStringLiteral("<BOOK NAME=\"Outer\"><CHAPTER NAME=\"Outer chapter\"/>"
                                          "%1</BOOK>").arg(bookWithChapter("Inner"));
    // One file can hold several books: the nested Inner book gets its own entry after Outer.
    bundle.addFile(QStringLiteral("two.dat"), dictionaryFile(nested.leftJustified(400), 0));
    // Not a .dat file, so its book must not be listed.
    bundle.addFile(QStringLiteral("notes.txt"), dictionaryFile(bookWithChapter("Text"), 0));
    QVERIFY(bundle.registerBundle());

    MainWindow window;
    auto *box = window.findChild<QComboBox *>(QStringLiteral("book_box"));
    auto *contents = window.findChild<QTreeWidget *>(QStringLiteral("contents_list"));
    const QStringList expected = {QStringLiteral("Bee"), QStringLiteral("Ayy"),
                                  QStringLiteral("Sea"), QStringLiteral("Outer"),
                                  QStringLiteral("Inner")};
    // Four .dat books give five entries: two.dat gives two, none.dat none, and notes.txt is
    // skipped.
    QCOMPARE(comboTexts(box), expected);
    QCOMPARE(box->currentIndex(), 0);
    // Entry i stands for book i: each entry shows its own book's chapter.
    for (int i = expected.size() - 1; i >= 0; --i) {
        box->setCurrentIndex(i);
        QCOMPARE(topLevelTexts(contents), QStringList(expected.at(i) + " chapter"));
    }
}

void BrowsingTest::invalidBookIndexLeavesTreeEmpty_data()
{
    QTest::addColumn<int>("index");
    // With two books, only 0 and 1 are valid. -1 and 2 lie on either side of that range.
    QTest::newRow("no current entry") << -1;
    QTest::newRow("past the last book") << 2;
}

void BrowsingTest::invalidBookIndexLeavesTreeEmpty()
{
    QFETCH(int, index);

    FixtureBundle bundle;
    bundle.addFile(QStringLiteral("names.dat"), dictionaryFile(QString::fromLatin1(library)));
    bundle.addFile(QStringLiteral("women.dat"), dictionaryFile(QString::fromLatin1(women)));
    QVERIFY(bundle.registerBundle());

    MainWindow window;
    // The call goes through the meta-object by name, so it fails unless fillBookContent is
    // invokable. The window has already filled the tree for book 0, so an empty tree shows the bad
    // index cleared it.
    QVERIFY(QMetaObject::invokeMethod(&window, "fillBookContent", Q_ARG(int, index)));
    QCOMPARE(window.findChild<QTreeWidget *>(QStringLiteral("contents_list"))->topLevelItemCount(),
             0);
}

struct BrowsingTest::Window
{
    Window()
    {
        // Files are added and registered before MainWindow is built, since the window reads its
        // books when it is constructed.
        bundle.addFile(QStringLiteral("names.dat"), dictionaryFile(QString::fromLatin1(library)));
        bundle.addFile(QStringLiteral("women.dat"), dictionaryFile(QString::fromLatin1(women)));
        // The result is kept rather than checked with QVERIFY here, because QVERIFY would only
        // leave this constructor. Each test verifies it instead.
        registered = bundle.registerBundle();
        window.reset(new MainWindow);
        box = window->findChild<QComboBox *>(QStringLiteral("book_box"));
        contents = window->findChild<QTreeWidget *>(QStringLiteral("contents_list"));
        found = window->findChild<QTreeWidget *>(QStringLiteral("found_tree"));
        search = window->findChild<QLineEdit *>(QStringLiteral("search_edit"));
        name = window->findChild<QLabel *>(QStringLiteral("name_edit"));
        text = window->findChild<QLabel *>(QStringLiteral("text_label"));
        window->show();
    }

    FixtureBundle bundle;
    bool registered = false;
    // Declared after bundle, so the window is destroyed before the bundle it read from.
    QScopedPointer<MainWindow> window;
    QComboBox *box;
    QTreeWidget *contents;
    QTreeWidget *found;
    QLineEdit *search;
    QLabel *name;
    QLabel *text;
};

void BrowsingTest::startsWithFirstBookCollapsed()
{
    Window w;
    QVERIFY(w.registered);
    QCOMPARE(comboTexts(w.box), QStringList({"Names", "Women's Book"}));
    QCOMPARE(topLevelTexts(w.contents), QStringList({"A", "B"}));
    QCOMPARE(childTexts(w.contents->topLevelItem(0)), QStringList({"Aaron", "Abel"}));
    // The escaped tags in the XML come back as literal "<sc>" text in the item.
    QCOMPARE(childTexts(w.contents->topLevelItem(1)), QStringList({"Boaz", "The <sc>Lord</sc>"}));
    for (int i = 0; i < w.contents->topLevelItemCount(); ++i) {
        QVERIFY(!w.contents->topLevelItem(i)->isExpanded());
        // Chapter items carry no data in Qt::UserRole.
        QVERIFY(!w.contents->topLevelItem(i)->data(0, Qt::UserRole).isValid());
    }
    QVERIFY(w.contents->selectedItems().isEmpty());
    QVERIFY(w.name->text().isEmpty() && w.text->text().isEmpty());
    QCOMPARE(w.found->topLevelItemCount(), 0);
}

void BrowsingTest::wordDisplay_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("one meaning, no separator") << QStringList({"A", "Aaron"}) << "Aaron"
                                               << "1. Light";
    // Meanings are numbered from 1 and joined by an empty line (CR LF CR LF). The encoded CR LF
    // stays inside meaning 2. Meaning 3 gets two spaces: one after "3." and the blank it began
    // with.
    QTest::newRow("three meanings, line breaks and a leading blank kept")
        << QStringList({"A", "Abel"}) << "Abel"
        << "1. Breath\r\n\r\n2. Son of Adam\r\nBrother of Cain\r\n\r\n3.  Meadow";
    // A word without meanings shows its name and an empty text.
    QTest::newRow("no meanings") << QStringList({"B", "Boaz"}) << "Boaz" << "";
    QTest::newRow("tags of an unknown element shown as written")
        << QStringList({"B", "The <sc>Lord</sc>"}) << "The <sc>Lord</sc>" << "1. Title";
}

void BrowsingTest::wordDisplay()
{
    QFETCH(QStringList, path);
    QFETCH(QString, name);
    QFETCH(QString, text);

    Window w;
    // Waiting for exposure lays out the tree, so visualItemRect gives a real position for the
    // click.
    QVERIFY(QTest::qWaitForWindowExposed(w.window.data()));
    QTreeWidgetItem *item = itemAt(w.contents, path);
    QVERIFY(item);
    clickItem(w.contents, item);
    QCOMPARE(w.name->text(), name);
    QCOMPARE(w.text->text(), text);
    QCOMPARE(w.name->textFormat(), Qt::AutoText);
    QCOMPARE(w.text->textFormat(), Qt::AutoText);
    // With AutoText, the label renders rich text whenever mightBeRichText says so. This check pins
    // that "The <sc>Lord</sc>" stays plain.
    QVERIFY(!Qt::mightBeRichText(w.name->text()));
}

void BrowsingTest::nonWordItemsEmptyTheDisplay()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.window.data()));
    // Searching "a" fills the result tree, whose book and chapter items are clicked below.
    w.search->setText(QStringLiteral("a"));
    const QList<QPair<QTreeWidget *, QStringList>> items = {
        {w.contents, {"A"}},
        {w.found, {"Names"}},
        {w.found, {"Names", "A"}},
    };
    for (const auto &tree : items) {
        // Each round first shows Abel, so an empty display afterwards proves the click on the
        // chapter or book item cleared it.
        clickItem(w.contents, itemAt(w.contents, {"A", "Abel"}));
        QCOMPARE(w.name->text(), QStringLiteral("Abel"));
        QTreeWidgetItem *item = itemAt(tree.first, tree.second);
        QVERIFY(item);
        clickItem(tree.first, item);
        QVERIFY2(w.name->text().isEmpty(), qPrintable(tree.second.join('/')));
        QVERIFY(w.text->text().isEmpty());
    }
}

void BrowsingTest::resultTreeShowsWordsAlike()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.window.data()));
    clickItem(w.contents, itemAt(w.contents, {"A", "Abel"}));
    const QString name = w.name->text();
    const QString text = w.text->text();

    // The lower-case query finds "Abel", so the result tree must match regardless of case.
    w.search->setText(QStringLiteral("abel"));
    // The labels are cleared first, so matching texts prove the click in the result tree refilled
    // them.
    w.name->clear();
    w.text->clear();
    clickItem(w.found, itemAt(w.found, {"Names", "A", "Abel"}));
    QCOMPARE(w.name->text(), name);
    QCOMPARE(w.text->text(), text);
}

void BrowsingTest::otherBookKeepsDisplayAndResults()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.window.data()));
    clickItem(w.contents, itemAt(w.contents, {"A", "Abel"}));
    w.search->setText(QStringLiteral("r"));
    // The results are taken before the switch, so the comparison after it shows switching books
    // left them alone.
    const QStringList results = topLevelTexts(w.found);

    // Switching to the second book replaces only the contents tree. The display, the results and
    // the search text stay as they were.
    w.box->setCurrentIndex(1);
    QCOMPARE(topLevelTexts(w.contents),
             QStringList({"R", "Wives and mothers", "Padding to make this the larger file of the two"}));
    QCOMPARE(childTexts(w.contents->topLevelItem(1)), QStringList({"Sarah", "Abigail"}));
    QCOMPARE(w.name->text(), QStringLiteral("Abel"));
    QVERIFY(w.text->text().startsWith(QLatin1String("1. Breath")));
    QCOMPARE(topLevelTexts(w.found), results);
    QCOMPARE(w.search->text(), QStringLiteral("r"));
}

void BrowsingTest::rightClickAndKeyboardChangeNothing()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.window.data()));
    clickItem(w.contents, itemAt(w.contents, {"A", "Aaron"}));
    QCOMPARE(w.name->text(), QStringLiteral("Aaron"));

    // A right click on another word must not change the display.
    clickItem(w.contents, itemAt(w.contents, {"A", "Abel"}), Qt::RightButton);
    QCOMPARE(w.name->text(), QStringLiteral("Aaron"));

    w.contents->setFocus();
    // Two presses move the current item away from Aaron, but moving by keyboard must not update
    // the labels either.
    QTest::keyClick(w.contents, Qt::Key_Down);
    QTest::keyClick(w.contents, Qt::Key_Down);
    QVERIFY(w.contents->currentItem() != itemAt(w.contents, {"A", "Aaron"}));
    QCOMPARE(w.name->text(), QStringLiteral("Aaron"));
    QCOMPARE(w.text->text(), QStringLiteral("1. Light"));
}

QTEST_MAIN(BrowsingTest)
#include "tst_browsing.moc"
