// The word search over all books, as the search line triggers it.
#include "fixturebundle.h"
#include "korvelelement.h"
#include "mainwindow.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Builds one word element with a single fixed meaning. The name is inserted without escaping, so
// names must not contain double quotes, < or &.
QString word(const QString &name)
{
    return QStringLiteral("<WORD NAME=\"%1\"><MEANING TEXT=\"m\"/></WORD>").arg(name);
}

QString chapter(const QString &name, const QStringList &wordNames)
{
    QString words;
    for (const QString &wordName : wordNames)
        words += word(wordName);
    // A chapter with no word names produces an empty element, like the Empty chapter written by
    // hand in initTestCase.
    return QStringLiteral("<CHAPTER NAME=\"%1\">%2</CHAPTER>").arg(name, words);
}

QString book(const QString &name, const QStringList &chapters)
{
    // Chapters are joined with no separator, so the document has no whitespace between its
    // elements.
    return QStringLiteral("<?xml version=\"1.0\"?><BOOK NAME=\"%1\">%2</BOOK>")
        .arg(name, chapters.join(QString()));
}

// The tree as text: book{chapter{word,word}}|book{...}; checks the element references too.
QString describe(const QTreeWidgetItem *item, int depth = 0)
{
    // Children are described first. Depth 1 is a book, depth 2 a chapter and depth 3 a word.
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << describe(item->child(i), depth + 1);
    const QVariant reference = item->data(0, Qt::UserRole);
    // A word item must hold, in Qt::UserRole, a KorvelElement pointer whose name equals the item's
    // text; otherwise the word shows as <bad reference>.
    if (depth == 3) {
        const auto *element = reference.value<KorvelElement *>();
        return element && element->name() == item->text(0) ? item->text(0)
                                                           : QStringLiteral("<bad reference>");
    }
    // Book and chapter items, and the root, must carry no data and must be collapsed and
    // unselected.
    if (reference.isValid() || item->isExpanded() || item->isSelected())
        return QStringLiteral("<bad item>");
    const QString inner = children.join(depth == 0 ? QStringLiteral("|") : QStringLiteral(","));
    // For example, a root with book First holding chapter A with Aaron gives First{A{Aaron}}. A
    // second book is joined to it with |.
    return depth == 0 ? inner : item->text(0) + '{' + inner + '}';
}

// The expected tree for an empty search. The Empty chapter and the Third book hold no words, so
// they do not appear.
const char allWords[] = "First{A{Aaron,Abel (son of Adam),Ahab,ADAM},B{Boaz,Baal peor},"
                        "C{Cain's land,Canaan\u2019s land,[Ca]leb,Caleb}}|Second{A{Aaron,Asa.}}";

} // namespace

class SearchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void results_data();
    void results();
    void resultsReplacedOnEveryChange();
    void invalidExpressionPrintsNothing();

private:
    // Kept as a member so that the bundle stays registered for every test of the class, not only
    // during initTestCase.
    FixtureBundle bundle;
};

void SearchTest::initTestCase()
{
    const QString first = book(
        "First", {chapter("A", {"Aaron", "Abel (son of Adam)", "Ahab", "ADAM"}),
                  chapter("B", {"Boaz", "Baal peor"}),
                  "<CHAPTER NAME=\"Empty\"></CHAPTER>",
                  chapter("C", {"Cain's land", QString::fromUtf8("Canaan\u2019s land"),
                                "[Ca]leb", "Caleb"})});
    // Blanks after the documents keep the files in this order of size.
    const QString second = book("Second", {chapter("A", {"Aaron", "Asa."})})
                               .leftJustified(first.size() + 100);
    // Third has no chapters, so it could appear only if books without words were listed.
    const QString third = book("Third", {}).leftJustified(first.size() + 200);
    bundle.addFile(QStringLiteral("first.dat"), dictionaryFile(first, 0));
    bundle.addFile(QStringLiteral("second.dat"), dictionaryFile(second, 0));
    bundle.addFile(QStringLiteral("third.dat"), dictionaryFile(third, 0));
    QVERIFY(bundle.registerBundle());
}

void SearchTest::results_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tree");

    const QString everything = QString::fromUtf8(allWords);
    QTest::newRow("empty text lists every word, no empty chapter or book") << "" << everything;
    // A single dot matches any one character, so every non-empty name matches.
    QTest::newRow("lone dot") << "." << everything;
    QTest::newRow("no match") << "zzz" << "";
    // Unclosed groups are invalid expressions; they produce no results rather than an error.
    QTest::newRow("unclosed parenthesis") << "(" << "";
    QTest::newRow("unclosed bracket") << "[" << "";
    // Matching ignores case and spans all books, and each match keeps its own book and chapter.
    QTest::newRow("lower case finds capitals, in every book")
        << "aaron" << "First{A{Aaron}}|Second{A{Aaron}}";
    QTest::newRow("capitals find lower case") << "ADAM" << "First{A{Abel (son of Adam),ADAM}}";
    QTest::newRow("anywhere in the name") << "oa" << "First{B{Boaz}}";
    QTest::newRow("caret anchors at the start") << "^ab" << "First{A{Abel (son of Adam)}}";
    QTest::newRow("dollar anchors at the end") << "ab$" << "First{A{Ahab}}";
    QTest::newRow("leading space must match a space") << " peor" << "First{B{Baal peor}}";
    QTest::newRow("trailing space must match a space") << "peor " << "";
    // As an expression this matches "Abel son of Adam" without parentheses, and no word has that
    // name.
    QTest::newRow("parentheses group") << "Abel (son of Adam)" << "";
    QTest::newRow("escaped parenthesis") << "abel \\(son" << "First{A{Abel (son of Adam)}}";
    // The set matches a C or an a before "leb". "Caleb" matches through "aleb", while "[Ca]leb"
    // does not, because its "a" is followed by "]".
    QTest::newRow("brackets make a set") << "[Ca]leb" << "First{C{Caleb}}";
    QTest::newRow("escaped brackets") << "\\[ca\\]" << "First{C{[Ca]leb}}";
    QTest::newRow("straight apostrophe") << "n's" << "First{C{Cain's land}}";
    // The name holds U+2019, which the straight apostrophe in the search text does not match.
    QTest::newRow("typographic apostrophe is not folded") << "canaan's" << "";
    QTest::newRow("dot matches any character") << "asa." << "Second{A{Asa.}}";

    // Long texts that the search still builds and matches.
    const QString other = QStringLiteral("zzzz|");
    // 32760 / 5 = 6552 copies make 32760 characters, and adding "boaz" gives 32764, within
    // QLineEdit's default limit of 32767.
    QTest::newRow("alternation as long as the search line holds")
        << other.repeated(32760 / other.size()) + "boaz" << "First{B{Boaz}}";
    // Each row in this group has a counterpart below just past the bound: 100 nested groups
    // against 101, four look-aheads against five, (.*) four times against five, and 141 a* loops
    // against 142.
    QTest::newRow("groups nested a hundred deep")
        << QString("(").repeated(100) + "boaz" + QString(")").repeated(100) << "First{B{Boaz}}";
    QTest::newRow("look-aheads nested four deep") << "(?=(?=(?=(?=boaz))))" << "First{B{Boaz}}";
    QTest::newRow("four wildcard loops in a row") << "(.*){4}z" << "First{B{Boaz}}";
    // 141 copies of a* match the empty string, so every name matches, as with empty text.
    QTest::newRow("141 letter loops") << QString("a*").repeated(141) << everything;

    // Texts past the search's bounds find nothing, as an invalid expression does.
    QTest::newRow("groups nested 101 deep")
        << QString("(").repeated(101) + "boaz" + QString(")").repeated(101) << "";
    QTest::newRow("12000 open groups") << QString(12000, '(') << "";
    QTest::newRow("look-aheads nested five deep") << "(?=(?=(?=(?=(?=boaz)))))" << "";
    QTest::newRow("30 open look-aheads") << QString("(?=").repeated(30) << "";
    QTest::newRow("five wildcard loops in a row") << "(.*){5}z" << "";
    QTest::newRow("a thousand wildcard loops") << "(.*){1000}" << "";
    QTest::newRow("142 letter loops") << QString("a*").repeated(142) << "";
    QTest::newRow("4000 letter loops") << QString("a*").repeated(4000) << "";
    // The nested counts multiply to 1000 × 1000 × 100 = 100 000 000 repetitions of a.
    QTest::newRow("nested counts") << "((a{1000}){1000}){100}" << "";
}

void SearchTest::results()
{
    QFETCH(QString, text);
    QFETCH(QString, tree);

    MainWindow window;
    auto *found = window.findChild<QTreeWidget *>(QStringLiteral("found_tree"));
    // A new window shows no results before any text is set.
    QCOMPARE(found->topLevelItemCount(), 0);
    // Set a different text first, so that every row, the empty one too, is a change.
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("search_edit"));
    search->setText(QStringLiteral("x"));
    search->setText(text);
    QCOMPARE(describe(found->invisibleRootItem()), tree);
    // Filling the results must not select any item.
    QVERIFY(found->selectedItems().isEmpty());
}

void SearchTest::resultsReplacedOnEveryChange()
{
    MainWindow window;
    auto *found = window.findChild<QTreeWidget *>(QStringLiteral("found_tree"));
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("search_edit"));
    // keyClicks types each letter separately, so the tree is rebuilt after "c" and again after
    // "ca".
    QTest::keyClicks(search, QStringLiteral("ca"));
    QCOMPARE(describe(found->invisibleRootItem()),
             QString::fromUtf8("First{C{Cain's land,Canaan\u2019s land,[Ca]leb,Caleb}}"));
    QTest::keyClick(search, Qt::Key_L);
    // Of the four C words, only Caleb contains "cal"; the others have "cai", "can" or "a]l".
    QCOMPARE(describe(found->invisibleRootItem()), QStringLiteral("First{C{Caleb}}"));
    QTest::keyClick(search, Qt::Key_Backspace);
    QTest::keyClick(search, Qt::Key_Backspace);
    QTest::keyClick(search, Qt::Key_Backspace);
    // Three backspaces empty the line, which lists every word again.
    QCOMPARE(describe(found->invisibleRootItem()), QString::fromUtf8(allWords));
}

namespace {

// The handler is a plain function with no context, so the collected messages are kept at namespace
// scope.
QStringList messages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages << message;
}

} // namespace

void SearchTest::invalidExpressionPrintsNothing()
{
    MainWindow window;
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("search_edit"));
    messages.clear();
    // While the invalid text is set, every Qt message goes to collectMessage.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    search->setText(QStringLiteral("(["));
    // The previous handler is restored before comparing, so a failing comparison reports through
    // QtTest as usual.
    qInstallMessageHandler(previous);
    QCOMPARE(messages, QStringList());
    // The invalid text stays in the line as typed, neither cleared nor changed.
    QCOMPARE(search->text(), QStringLiteral("(["));
}

QTEST_MAIN(SearchTest)
#include "tst_search.moc"
