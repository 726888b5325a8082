// A long random session of the main window, driven through its widgets as a person would:
// books chosen in the combo box, items of both trees clicked with each mouse button, search
// texts typed, pasted and deleted (expression syntax too), about dialogs opened and closed.
// After every step the window must show what its books say. The same seed gives the same run:
// TAVOREN_LONGUSE_SEED and TAVOREN_LONGUSE_STEPS change the defaults.
#include "aboutdialog.h"
#include "bookreader.h"
#include "fixturebundle.h"
#include "korvelelement.h"
#include "mainwindow.h"
#include "searchexpression.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeySequence>
#include <QRandomGenerator>
#include <QRegExp>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <iterator>

namespace {

// Used when TAVOREN_LONGUSE_SEED is unset or not a number; a given seed replays the same sequence
// of choices.
const quint32 defaultSeed = 20261216;
// Used when TAVOREN_LONGUSE_STEPS is unset, not a number, or not above zero.
const int defaultSteps = 3000;
// At this many open about dialogs, openDialog closes one instead of opening another.
const int maxOpenDialogs = 3;

// What the session types: letters of the books, expression syntax and a few others.
const QString &typingAlphabet()
{
    // Holds every regular-expression metacharacter, so typed texts are often unusual or invalid
    // expressions; the non-ASCII characters go through typeCharacter's key-event path.
    static const QString alphabet = QString::fromUtf8("aAbBcCdDeEhHlLnNoOsS .()[]\\^$*+?{}|'\u2019"
                                                      "\u0101\u00e901");
    return alphabet;
}

// An attribute value as the dictionary files write it.
QString attribute(const QString &value)
{
    // toHtmlEscaped handles &, <, > and ", then CR and LF become numeric references: "a\r\nb"
    // becomes "a&#13;&#10;b", the same form the writer test expects.
    return value.toHtmlEscaped()
        .replace(QLatin1Char('\r'), QLatin1String("&#13;"))
        .replace(QLatin1Char('\n'), QLatin1String("&#10;"));
}

// One WORD element with a MEANING per entry; an empty list gives a word without meanings.
QString word(const QString &name, const QStringList &meanings)
{
    QString text;
    for (const QString &meaning : meanings)
        text += QStringLiteral("<MEANING TEXT=\"%1\"/>").arg(attribute(meaning));
    // The two-argument arg substitutes both values in one pass, so markers inside the inserted
    // text are not expanded again.
    return QStringLiteral("<WORD NAME=\"%1\">%2</WORD>").arg(attribute(name), text);
}

QString chapter(const QString &name, const QStringList &words)
{
    return QStringLiteral("<CHAPTER NAME=\"%1\">%2</CHAPTER>")
        .arg(attribute(name), words.join(QString()));
}

QString book(const QString &name, const QStringList &chapters)
{
    return QStringLiteral("<?xml version=\"1.0\"?><BOOK NAME=\"%1\">%2</BOOK>")
        .arg(attribute(name), chapters.join(QString()));
}

// Four books, smallest first, with names that the expression syntax reads in its own way.
QStringList fixtureDocuments()
{
    // Shared meaning lists; the second carries a CRLF to exercise line breaks in the display.
    const QStringList one = {QStringLiteral("One meaning")};
    const QStringList two = {QStringLiteral("First"), QStringLiteral("Second\r\nline")};
    // Names full of regex metacharacters, a word without meanings, a chapter without words, and
    // non-ASCII letters.
    const QString first = book("First", {
        chapter("A", {word("Aaron", one), word("Abel (son of Adam)", two), word("Ahab", {}),
                      word("ADAM", one), word("a.b", two), word("A+B", one),
                      word("Ask?", one), word("[Ca]leb", two)}),
        chapter("Signs", {word("$ign", one), word("^caret", one), word("back\\slash", two),
                          word("{brace}", one), word("pipe|line", one), word("star*", one)}),
        chapter("Empty", {}),
        chapter("C", {word("Cain's land", one), word(QString::fromUtf8("Canaan\u2019s land"), two),
                      word(QString::fromUtf8("\u00c9lan"), one),
                      word(QString::fromUtf8("\u0101bba"), one), word("Caleb", one)}),
    });
    // The name "Aaron" appears twice in one chapter.
    const QString second = book("Second", {
        chapter("A", {word("Aaron", two), word("Asa.", one), word("Aaron", one)}),
        chapter("1000 Topics", {word("1001 Light", one), word("1002 Law (the)", two)}),
    });
    // No chapters at all, so the contents tree for this book is empty.
    const QString third = book("Third", {});
    // Reuses the name "First", so two box entries read alike and only their index tells them
    // apart.
    const QString fourth = book("First", {
        chapter("Z", {word("Zebulun", one), word("Zion", two)}),
        chapter("B", {word("Boaz", one), word("Baal peor", one), word("B", one)}),
    });
    QStringList documents;
    int size = 0;
    // Each document is padded with trailing blanks to 100 more than both its own size and the
    // previous padded size: sizes 900, 400, 60, 300 become 1000, 1100, 1200, 1300.
    for (const QString &document : {first, second, third, fourth}) {
        size = qMax(size, document.size()) + 100;
        documents << document.leftJustified(size);
    }
    return documents;
}

// The text the display must show: each meaning prefixed "1. ", "2. " and joined by a blank line,
// so "First" and "Second\r\nline" give "1. First\r\n\r\n2. Second\r\nline"; no meanings give an
// empty string.
QString numberedMeanings(const KorvelElement *word)
{
    QStringList meanings;
    for (int i = 0; i < word->meaningCount(); ++i)
        meanings << QString::number(i + 1) + QLatin1String(". ") + word->meaning(i);
    return meanings.join(QLatin1String("\r\n\r\n"));
}

QList<KorvelElement *> childrenOf(const KorvelElement *element)
{
    QList<KorvelElement *> children;
    for (int i = 0; i < element->childCount(); ++i)
        children << element->child(i);
    return children;
}

// The tree as text, "name{child,child}" at each level, every word item checked for an
// element reference to a word of its own name.
QString describeItems(const QTreeWidgetItem *parent, int wordDepth, int depth = 0)
{
    QStringList parts;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem *item = parent->child(i);
        // A null value means the item carries no element.
        const auto *element = item->data(0, Qt::UserRole).value<KorvelElement *>();
        // At word depth an item passes only if its element's name equals its text; above that an
        // item must carry no element and is written as text{children}, e.g. "A{Aaron,Ahab}".
        if (depth == wordDepth) {
            parts << (element && element->name() == item->text(0) ? item->text(0)
                                                                  : QStringLiteral("<bad>"));
        } else {
            const QString children = describeItems(item, wordDepth, depth + 1);
            parts << (element ? QStringLiteral("<bad>") : item->text(0) + '{' + children + '}');
        }
    }
    return parts.join(QLatin1Char(','));
}

// The same format built from the elements, compared with describeItems of the contents tree at
// word depth 1.
QString describeChapters(const KorvelElement *book)
{
    QStringList parts;
    for (const KorvelElement *chapter : childrenOf(book)) {
        QStringList words;
        for (const KorvelElement *word : childrenOf(chapter))
            words << word->name();
        parts << chapter->name() + '{' + words.join(QLatin1Char(',')) + '}';
    }
    return parts.join(QLatin1Char(','));
}

// What the result tree holds for the text, and the words in the order of its items.
QString describeMatches(const QList<KorvelElement *> &books, const QString &text,
                        QList<const KorvelElement *> *words)
{
    // Past the search's bounds a text lists nothing, as an invalid one does.
    if (!isWithinSearchBounds(text))
        return QString();
    const QRegExp expression(text, Qt::CaseInsensitive, QRegExp::RegExp);
    QStringList bookParts;
    for (const KorvelElement *book : books) {
        QStringList chapterParts;
        for (const KorvelElement *chapter : childrenOf(book)) {
            QStringList names;
            for (const KorvelElement *word : childrenOf(chapter)) {
                if (word->name().indexOf(expression) != -1) {
                    names << word->name();
                    words->append(word);
                }
            }
            if (!names.isEmpty())
                chapterParts << chapter->name() + '{' + names.join(QLatin1Char(',')) + '}';
        }
        if (!chapterParts.isEmpty())
            bookParts << book->name() + '{' + chapterParts.join(QLatin1Char(',')) + '}';
    }
    return bookParts.join(QLatin1Char(','));
}

// Top-level items have depth 0: chapters in the contents tree, books in the result tree.
int depthOf(const QTreeWidgetItem *item)
{
    int depth = 0;
    for (const QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        ++depth;
    return depth;
}

// Level by level, each level in the order of the tree.
QList<QTreeWidgetItem *> allItems(const QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> items;
    // Breadth-first from the invisible root, which itself is not returned.
    QList<QTreeWidgetItem *> pending = {tree->invisibleRootItem()};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeFirst();
        for (int i = 0; i < item->childCount(); ++i) {
            items << item->child(i);
            pending << item->child(i);
        }
    }
    return items;
}

// Filtering keeps the tree's order, which at word level matches the order describeMatches appends
// words.
QList<QTreeWidgetItem *> itemsAtDepth(const QTreeWidget *tree, int depth)
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItem *item : allItems(tree)) {
        if (depthOf(item) == depth)
            items << item;
    }
    return items;
}

// The handler in place before ours, kept so every other message still reaches QTest's log.
QtMessageHandler testlibHandler = nullptr;

// The offscreen platform says so whenever a popup or a dialog asks for these: hundreds of
// times in a run, which would bury anything else.
void dropPlatformNotices(QtMsgType type, const QMessageLogContext &context,
                         const QString &message)
{
    // Only these two exact texts are dropped.
    if (message != QLatin1String("This plugin does not support raise()")
        && message != QLatin1String("This plugin does not support grabbing the keyboard"))
        testlibHandler(type, context, message);
}

quint32 seedFromEnvironment()
{
    bool ok = false;
    // toUInt fails on an unset or non-numeric value, falling back to defaultSeed.
    const quint32 seed = qEnvironmentVariable("TAVOREN_LONGUSE_SEED").toUInt(&ok);
    return ok ? seed : defaultSeed;
}

int stepsFromEnvironment()
{
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("TAVOREN_LONGUSE_STEPS", &ok);
    // Zero or negative counts fall back to the default as well.
    return ok && steps > 0 ? steps : defaultSteps;
}

// One person at the window: each step does one thing and says what it did; mismatch()
// compares what the window shows with what the books say.
class Session
{
public:
    Session(MainWindow &window, const QList<KorvelElement *> &books, quint32 seed);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QString step();
    QString mismatch() const;

    int distinctTexts() const { return textsSeen.size(); }
    int wordsShown() const { return shownCount; }
    int dialogsOpened() const { return openedCount; }
    int booksChosen() const { return chosenBooks.size(); }

private:
    QString typeText();
    QString pasteText();
    void typeCharacter(QChar character);
    QString deleteText();
    QString typeAtStart();
    QString chooseBookByKey();
    QString chooseBookInPopup();
    QString clickItem(QTreeWidget *tree);
    QString openDialog(bool byShortcut);
    QString closeDialog();

    // Returns 0 to bound-1 from the seeded generator, which makes every random choice of the run.
    int pick(int bound) { return int(random.bounded(quint32(bound))); }
    // Counts AboutDialog children of the window, so a closed dialog still counts until it is
    // deleted.
    QList<AboutDialog *> dialogs() const { return window.findChildren<AboutDialog *>(); }
    void noteItemClicked(QTreeWidget *tree, QTreeWidgetItem *item);
    void noteSearchText();

    MainWindow &window;
    // Held by reference, so the caller's list must outlive the session.
    const QList<KorvelElement *> &books;
    QRandomGenerator random;
    // Looked up by object name; each step relies on every one of these being found.
    QComboBox *box;
    QTreeWidget *contents;
    QTreeWidget *found;
    QLineEdit *search;
    QLabel *name;
    QLabel *text;
    QToolButton *help;
    // Cut in the destructor so the lambda, which captures this, cannot run after the session is
    // gone.
    QMetaObject::Connection textWatch;

    // Stays false until the search text first changes; until then the result tree must be empty.
    bool searched = false;
    // What the name and text labels must show; a left click clears both, and a click on a word
    // item then fills them.
    QString expectedName;
    QString expectedText;
    QSet<QString> textsSeen;
    QSet<int> chosenBooks;
    int shownCount = 0;
    int openedCount = 0;
};

Session::Session(MainWindow &window, const QList<KorvelElement *> &books, quint32 seed)
    : window(window)
    , books(books)
    , random(seed)
    , box(window.findChild<QComboBox *>(QStringLiteral("book_box")))
    , contents(window.findChild<QTreeWidget *>(QStringLiteral("contents_list")))
    , found(window.findChild<QTreeWidget *>(QStringLiteral("found_tree")))
    , search(window.findChild<QLineEdit *>(QStringLiteral("search_edit")))
    , name(window.findChild<QLabel *>(QStringLiteral("name_edit")))
    , text(window.findChild<QLabel *>(QStringLiteral("text_label")))
    , help(window.findChild<QToolButton *>(QStringLiteral("help_button")))
{
    // Every textChanged, from typing, pasting or deleting alike, records the new text.
    textWatch = QObject::connect(search, &QLineEdit::textChanged, [this] { noteSearchText(); });
}

Session::~Session()
{
    QObject::disconnect(textWatch);
}

QString Session::step()
{
    // Ranges out of 100: type 23, paste 1, delete 12, type at start 4, key on book box 10, book
    // popup 5, contents click 20, result click 20, F1 1, help button 2, close dialog 2.
    const int roll = pick(100);
    if (roll < 23)
        return typeText();
    if (roll < 24)
        return pasteText();
    if (roll < 36)
        return deleteText();
    if (roll < 40)
        return typeAtStart();
    if (roll < 50)
        return chooseBookByKey();
    if (roll < 55)
        return chooseBookInPopup();
    if (roll < 75)
        return clickItem(contents);
    if (roll < 95)
        return clickItem(found);
    if (roll < 96)
        return openDialog(true);
    if (roll < 98)
        return openDialog(false);
    return closeDialog();
}

QString Session::typeText()
{
    const QString &alphabet = typingAlphabet();
    QString typed;
    // One to three characters per step.
    for (int i = 1 + pick(3); i > 0; --i) {
        typed += alphabet.at(pick(alphabet.size()));
        // typed.back() is the character just appended.
        typeCharacter(typed.back());
    }
    return QStringLiteral("typed \"%1\"").arg(typed);
}

// QTest's keys for the ASCII characters; the others as a key event with their text.
void Session::typeCharacter(QChar character)
{
    // keyClick with a char covers ASCII; other characters are sent as Key_unknown events carrying
    // their text, which the line edit inserts.
    if (character.unicode() < 0x80)
        QTest::keyClick(search, character.toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}

// A long text pasted at the cursor: names of the books as alternatives, or a run of the
// typing alphabet.
QString Session::pasteText()
{
    QStringList wordNames;
    for (const KorvelElement *book : books) {
        for (const KorvelElement *chapter : childrenOf(book)) {
            for (const KorvelElement *word : childrenOf(chapter))
                wordNames << word->name();
        }
    }
    // Half the time a "|"-joined run of 10 to 209 word names, an alternation matching many words;
    // otherwise 100 to 3099 random alphabet characters.
    const bool names = pick(2) == 0;
    QStringList pieces;
    for (int i = names ? 10 + pick(200) : 100 + pick(3000); i > 0; --i)
        pieces << (names ? wordNames.at(pick(wordNames.size()))
                         : QString(typingAlphabet().at(pick(typingAlphabet().size()))));
    const QString pasted = pieces.join(names ? QStringLiteral("|") : QString());
    QGuiApplication::clipboard()->setText(pasted);
    // Pasting at the end keeps the expected length a plain sum.
    QTest::keyClick(search, Qt::Key_End);
    // The field truncates at maxLength: 30 characters present, 5000 pasted and a limit of 1000
    // give 1000.
    const int expectedLength = qMin(search->text().size() + pasted.size(), search->maxLength());
    QTest::keyClick(search, Qt::Key_V, Qt::ControlModifier);
    // A different length means the clipboard text did not go in; the leading '<' makes the run
    // fail on it.
    if (search->text().size() != expectedLength)
        return QStringLiteral("<the pasted text did not arrive>");
    return QStringLiteral("pasted %1 characters").arg(pasted.size());
}

QString Session::deleteText()
{
    // One time in eight Ctrl+A then Delete clears the field; otherwise one to three Backspaces,
    // which change nothing on an empty field.
    if (pick(8) == 0) {
        QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(search, Qt::Key_Delete);
        return QStringLiteral("deleted the whole text");
    }
    const int count = 1 + pick(3);
    for (int i = 0; i < count; ++i)
        QTest::keyClick(search, Qt::Key_Backspace);
    return QStringLiteral("deleted %1 characters").arg(count);
}

QString Session::typeAtStart()
{
    // Home makes the typing go before the existing text; End afterwards puts the cursor back so
    // later steps append.
    QTest::keyClick(search, Qt::Key_Home);
    const QString result = typeText() + QLatin1String(" at the start");
    QTest::keyClick(search, Qt::Key_End);
    return result;
}

QString Session::chooseBookByKey()
{
    static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End,
                                   Qt::Key_PageDown, Qt::Key_PageUp};
    const Qt::Key key = keys[pick(int(std::size(keys)))];
    QTest::keyClick(box, key);
    // The index is recorded even if the key changed nothing, so booksChosen counts distinct
    // indexes reached.
    chosenBooks << box->currentIndex();
    return QStringLiteral("pressed %1 on the book box").arg(QKeySequence(key).toString());
}

QString Session::chooseBookInPopup()
{
    // F4 opens the combo box's popup; if it is not shown the step reports a failure.
    QTest::keyClick(box, Qt::Key_F4);
    QAbstractItemView *view = box->view();
    if (!view->isVisible())
        return QStringLiteral("<the book list did not open>");
    // Zero to count moves, each up or down at random.
    const int moves = pick(box->count() + 1);
    for (int i = 0; i < moves; ++i)
        QTest::keyClick(view, pick(2) == 0 ? Qt::Key_Down : Qt::Key_Up);
    // Three times in four Return chooses the highlighted entry; otherwise Escape cancels and the
    // current index stays.
    const bool choose = pick(4) != 0;
    QTest::keyClick(view, choose ? Qt::Key_Return : Qt::Key_Escape);
    if (view->isVisible())
        return QStringLiteral("<the book list stayed open>");
    chosenBooks << box->currentIndex();
    return QStringLiteral("moved %1 times in the book list, then %2")
        .arg(moves)
        .arg(choose ? QStringLiteral("chose") : QStringLiteral("cancelled"));
}

QString Session::clickItem(QTreeWidget *tree)
{
    // Book and chapter items are candidates too; a left click on them must leave the display
    // empty.
    const QList<QTreeWidgetItem *> items = allItems(tree);
    if (items.isEmpty())
        return QStringLiteral("found nothing to click in %1").arg(tree->objectName());
    QTreeWidgetItem *item = items.at(pick(items.size()));
    // Collapsed ancestors are expanded and the item scrolled into view so it has an on-screen
    // rectangle.
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    // x is clamped to the viewport's last column, since a long item's centre can lie past the
    // visible width.
    const QPoint point(qMin(rect.center().x(), tree->viewport()->width() - 1), rect.center().y());
    static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const Qt::MouseButton button = buttons[pick(3)];
    const QString action = QStringLiteral("clicked \"%1\" in %2 with button %3")
                               .arg(item->text(0), tree->objectName())
                               .arg(int(button));
    // If the point hits some other item, the step reports a failure before clicking.
    if (tree->itemAt(point) != item)
        return QStringLiteral("<cannot reach the item> ") + action;
    QTest::mouseClick(tree->viewport(), button, Qt::NoModifier, point);
    // Only the left button chooses an item, so only it changes what the labels must show.
    if (button == Qt::LeftButton)
        noteItemClicked(tree, item);
    return action;
}

QString Session::openDialog(bool byShortcut)
{
    // At the limit the step closes a dialog instead.
    if (dialogs().size() >= maxOpenDialogs)
        return closeDialog();
    const int before = dialogs().size();
    if (byShortcut) {
        // F1 reaches the window's shortcut only while it is the active window.
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, Qt::Key_F1);
        // The shortcut's click is animated and lands a moment later.
        if (!QTest::qWaitFor([&] { return dialogs().size() == before + 1; }))
            return QStringLiteral("<F1 opened no about dialog>");
    } else {
        QTest::mouseClick(help, Qt::LeftButton);
    }
    // Counts every open by either route that got this far; the help button's click is not waited
    // on.
    ++openedCount;
    return byShortcut ? QStringLiteral("pressed F1") : QStringLiteral("clicked the help button");
}

QString Session::closeDialog()
{
    const QList<AboutDialog *> open = dialogs();
    if (open.isEmpty())
        return QStringLiteral("found no about dialog to close");
    AboutDialog *dialog = open.at(pick(open.size()));
    QString how;
    // Close button, Escape or close(), equally likely.
    switch (pick(3)) {
    case 0:
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("close_button")),
                          Qt::LeftButton);
        how = QStringLiteral("its Close button");
        break;
    case 1:
        QTest::keyClick(dialog, Qt::Key_Escape);
        how = QStringLiteral("Escape");
        break;
    default:
        dialog->close();
        how = QStringLiteral("its window's close control");
        break;
    }
    // The dialogs go through deferred deletion; delivering the posted events here lets the count
    // below see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Exactly one fewer must remain.
    if (dialogs().size() != open.size() - 1)
        return QStringLiteral("<an about dialog closed with %1 was not deleted>").arg(how);
    return QStringLiteral("closed an about dialog with ") + how;
}

void Session::noteItemClicked(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Cleared first, so a click on a book or chapter item must leave both labels empty.
    expectedName.clear();
    expectedText.clear();
    // Word items sit at depth 1 in contents (chapter, word) and at depth 2 in the results (book,
    // chapter, word).
    const int wordDepth = tree == contents ? 1 : 2;
    if (depthOf(item) != wordDepth)
        return;
    const KorvelElement *word = nullptr;
    if (tree == contents) {
        QTreeWidgetItem *chapterItem = item->parent();
        // Book from the box's current entry, chapter from the parent's top-level position, word
        // from the item's position in it: "Abel (son of Adam)" in book 0 gives chapter 0, word 1.
        const KorvelElement *chapter =
            books.at(box->currentIndex())->child(contents->indexOfTopLevelItem(chapterItem));
        word = chapter->child(chapterItem->indexOfChild(item));
    } else {
        QList<const KorvelElement *> words;
        // The match list is rebuilt for the current text and indexed by the item's position among
        // all result word items; value() gives null when that position is out of range.
        describeMatches(books, search->text(), &words);
        word = words.value(itemsAtDepth(found, wordDepth).indexOf(item));
    }
    if (!word) {
        // A name no label would show, so the next mismatch reports this click.
        expectedName = QStringLiteral("<a result item that matches no word>");
        return;
    }
    expectedName = word->name();
    expectedText = numberedMeanings(word);
    ++shownCount;
}

void Session::noteSearchText()
{
    searched = true;
    // The set keeps each distinct text once.
    textsSeen << search->text();
}

QString Session::mismatch() const
{
    // The box must list every book, in order, by name.
    if (box->count() != books.size())
        return QStringLiteral("the book box lists %1 books").arg(box->count());
    for (int i = 0; i < books.size(); ++i) {
        if (box->itemText(i) != books.at(i)->name())
            return QStringLiteral("book box entry %1 reads \"%2\"").arg(i).arg(box->itemText(i));
    }
    const int current = box->currentIndex();
    // A current index of -1 or past the end is reported.
    if (current < 0 || current >= books.size())
        return QStringLiteral("the book box has entry %1 current").arg(current);
    // The contents tree must match the current book exactly.
    const QString chapters = describeItems(contents->invisibleRootItem(), 1);
    if (chapters != describeChapters(books.at(current)))
        return QStringLiteral("entry %1 shows the contents %2").arg(current).arg(chapters);

    QList<const KorvelElement *> words;
    // Before any change of the search text, the result tree must be empty.
    const QString expected = searched ? describeMatches(books, search->text(), &words) : QString();
    const QString results = describeItems(found->invisibleRootItem(), 2);
    if (results != expected) {
        return QStringLiteral("for \"%1\" the results are %2, not %3")
            .arg(search->text(), results, expected);
    }
    // Both labels are compared with what the last left click expects.
    if (name->text() != expectedName || text->text() != expectedText) {
        return QStringLiteral("the display shows \"%1\": \"%2\", not \"%3\": \"%4\"")
            .arg(name->text(), text->text(), expectedName, expectedText);
    }
    return QString();
}

} // namespace

class LongUseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSession();

private:
    // Collects the generated dictionary files, registered in initTestCase before the window is
    // created.
    FixtureBundle bundle;
    // Qt owner passed to readBookData for the test's own copies of the books.
    QObject expectedOwner;
    QList<KorvelElement *> expectedBooks;
};

void LongUseTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavoren"));
    // Installs the filter and keeps the previous handler it forwards to.
    testlibHandler = qInstallMessageHandler(dropPlatformNotices);
    const QStringList documents = fixtureDocuments();
    for (int i = 0; i < documents.size(); ++i) {
        // Each document becomes file bytes, added as book0.dat to book3.dat.
        const QByteArray file = dictionaryFile(documents.at(i), 0);
        bundle.addFile(QStringLiteral("book%1.dat").arg(i), file);
        // The test's own reading of the same files: what the window must show.
        readBookData(file, &expectedOwner, expectedBooks);
    }
    // The session cannot start if the files are not registered.
    QVERIFY(bundle.registerBundle());
    // One element per document must have been read.
    QCOMPARE(expectedBooks.size(), documents.size());
}

void LongUseTest::randomSession()
{
    const quint32 seed = seedFromEnvironment();
    const int steps = stepsFromEnvironment();
    // Printed so a failing run can be repeated with the same seed.
    qInfo("seed %u, %d steps (TAVOREN_LONGUSE_SEED, TAVOREN_LONGUSE_STEPS)", seed, steps);

    MainWindow window;
    window.show();
    // Waits until the window is exposed before sending any input.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Session session(window, expectedBooks, seed);
    // The window is checked once before the first step.
    QString problem = session.mismatch();
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("at the start: ") + problem));
    for (int i = 1; i <= steps; ++i) {
        const QString action = session.step();
        // A step whose text starts with '<' failed by itself and is reported as is; otherwise the
        // window is checked after the step.
        problem = action.startsWith('<') ? action : session.mismatch();
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QStringLiteral("step %1 (%2): %3").arg(i).arg(action, problem)));
    }
    qInfo("%d search texts, %d words shown, %d about dialogs, %d books chosen",
          session.distinctTexts(), session.wordsShown(), session.dialogsOpened(),
          session.booksChosen());
    // A run that never got there would check nothing.
    QVERIFY(session.distinctTexts() > steps / 20);
    // With 3000 steps this means more than 150 distinct texts and more than 60 words shown.
    QVERIFY(session.wordsShown() > steps / 50);
    QVERIFY(session.dialogsOpened() > 0);
    // Each of the four box entries must have been current at some point.
    QCOMPARE(session.booksChosen(), expectedBooks.size());
}

// A full QApplication, since widgets are shown.
QTEST_MAIN(LongUseTest)
#include "tst_longuse.moc"
