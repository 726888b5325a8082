#include "search.h"

#include "benchsupport.h"
#include "korvelelement.h"
#include "mainwindow.h"
#include "programwindow.h"
#include "startup.h"

#include <QApplication>
#include <QRegExp>
#include <QSet>
#include <QTreeWidget>

#include <cstdio>

namespace {

struct ChapterMatches
{
    const KorvelElement *chapter;
    QVector<KorvelElement *> words;
};

struct BookMatches
{
    const KorvelElement *book;
    QVector<ChapterMatches> chapters;
};

using Matches = QVector<BookMatches>;

// One text to search, and the text searched before it (a null text: the empty tree).
struct SearchCase
{
    QString label;
    QString text;
    QString previousText;
};

struct CaseTimes
{
    QVector<qint64> findWord;
    QVector<qint64> floor;
    QVector<double> ratios;
    int wordItems = 0;
};

// The books in their order: the window's elements that no element lists as a child.
QList<KorvelElement *> booksOf(const QWidget &window)
{
    const auto elements = window.findChildren<KorvelElement *>(QString(),
                                                              Qt::FindDirectChildrenOnly);
    QSet<const KorvelElement *> listed;
    for (const KorvelElement *element : elements) {
        for (int i = 0; i < element->childCount(); ++i)
            listed.insert(element->child(i));
    }
    QList<KorvelElement *> books;
    for (KorvelElement *element : elements) {
        if (!listed.contains(element))
            books.append(element);
    }
    return books;
}

Matches matchesOf(const QList<KorvelElement *> &books, const QString &text)
{
    const QRegExp expression(text, Qt::CaseInsensitive, QRegExp::RegExp);
    Matches matches;
    for (const KorvelElement *book : books) {
        BookMatches bookMatches {book, {}};
        for (int c = 0; c < book->childCount(); ++c) {
            ChapterMatches chapterMatches {book->child(c), {}};
            for (int w = 0; w < chapterMatches.chapter->childCount(); ++w) {
                KorvelElement *word = chapterMatches.chapter->child(w);
                if (word->name().indexOf(expression, 0) != -1)
                    chapterMatches.words.append(word);
            }
            if (!chapterMatches.words.isEmpty())
                bookMatches.chapters.append(chapterMatches);
        }
        if (!bookMatches.chapters.isEmpty())
            matches.append(bookMatches);
    }
    return matches;
}

// The floor: the result tree built as findWord builds it, from the matches.
void buildResultTree(QTreeWidget *tree, const Matches &matches)
{
    tree->clear();
    for (const BookMatches &book : matches) {
        auto *bookItem = new QTreeWidgetItem(tree, QStringList(book.book->name()));
        for (const ChapterMatches &chapter : book.chapters) {
            auto *chapterItem = new QTreeWidgetItem(bookItem,
                                                    QStringList(chapter.chapter->name()));
            for (KorvelElement *word : chapter.words) {
                auto *item = new QTreeWidgetItem(chapterItem, QStringList(word->name()));
                item->setData(0, Qt::UserRole, QVariant::fromValue(word));
            }
        }
    }
}

void describeItem(const QTreeWidgetItem *item, QString &description)
{
    description += item->text(0) + QLatin1Char('\t');
    description += QString::number(quintptr(item->data(0, Qt::UserRole).value<KorvelElement *>()));
    description += QLatin1Char(item->isExpanded() ? '+' : '\n');
    for (int i = 0; i < item->childCount(); ++i)
        describeItem(item->child(i), description);
}

QString describeTree(const QTreeWidget *tree)
{
    QString description;
    describeItem(tree->invisibleRootItem(), description);
    return description;
}

int wordItemCount(const Matches &matches)
{
    int count = 0;
    for (const BookMatches &book : matches) {
        for (const ChapterMatches &chapter : book.chapters)
            count += chapter.words.size();
    }
    return count;
}

class SearchBench
{
public:
    SearchBench(MainWindow &window, const QList<KorvelElement *> &books)
        : window(window)
        , tree(window.findChild<QTreeWidget *>(QStringLiteral("found_tree")))
        , books(books)
    {
    }

    bool measure(const SearchCase &searchCase, bool findWordFirst, CaseTimes &times);
    QVector<KorvelElement *> words() const;

private:
    const Matches &matchesFor(const QString &text);
    void restore(const QString &previousText);
    qint64 timeFindWord(const QString &text);
    qint64 timeFloor(const Matches &matches);
    void settle();
    bool foundAsFloor(const QString &text);

    MainWindow &window;
    QTreeWidget *tree;
    QList<KorvelElement *> books;
    QHash<QString, Matches> matchesByText;
    QSet<QString> checkedTexts;
};

QVector<KorvelElement *> SearchBench::words() const
{
    QVector<KorvelElement *> all;
    for (const KorvelElement *book : books) {
        for (int c = 0; c < book->childCount(); ++c) {
            const KorvelElement *chapter = book->child(c);
            for (int w = 0; w < chapter->childCount(); ++w)
                all.append(chapter->child(w));
        }
    }
    return all;
}

const Matches &SearchBench::matchesFor(const QString &text)
{
    auto found = matchesByText.find(text);
    if (found == matchesByText.end())
        found = matchesByText.insert(text, matchesOf(books, text));
    return *found;
}

// Untimed: the tree as it stood before the text was typed, laid out and painted.
void SearchBench::restore(const QString &previousText)
{
    if (previousText.isNull())
        tree->clear();
    else
        buildResultTree(tree, matchesFor(previousText));
    QCoreApplication::processEvents();
}

// Both timed calls are functions of their own, so that callgrind can count them alone.
Q_NEVER_INLINE qint64 SearchBench::timeFindWord(const QString &text)
{
    const qint64 start = monotonicNanoseconds();
    QMetaObject::invokeMethod(&window, "findWord", Q_ARG(QString, text));
    return monotonicNanoseconds() - start;
}

Q_NEVER_INLINE qint64 SearchBench::timeFloor(const Matches &matches)
{
    const qint64 start = monotonicNanoseconds();
    buildResultTree(tree, matches);
    return monotonicNanoseconds() - start;
}

// After each timed call: the tree laid out and painted, as between two keystrokes. Where
// callgrind ends the count of that call.
Q_NEVER_INLINE void SearchBench::settle()
{
    QCoreApplication::processEvents();
}

// Once per text: whether findWord's tree, just built, is the floor's.
bool SearchBench::foundAsFloor(const QString &text)
{
    if (checkedTexts.contains(text))
        return true;
    const QString found = describeTree(tree);
    buildResultTree(tree, matchesFor(text));
    checkedTexts.insert(text);
    return describeTree(tree) == found;
}

// False if findWord's tree differs from the floor's.
bool SearchBench::measure(const SearchCase &searchCase, bool findWordFirst, CaseTimes &times)
{
    qint64 findWordTime = 0;
    qint64 floorTime = 0;
    for (int turn = 0; turn < 2; ++turn) {
        restore(searchCase.previousText);
        if ((turn == 0) != findWordFirst) {
            floorTime = timeFloor(matchesFor(searchCase.text));
            settle();
            continue;
        }
        findWordTime = timeFindWord(searchCase.text);
        settle();
        if (!foundAsFloor(searchCase.text))
            return false;
    }
    times.findWord.append(findWordTime);
    times.floor.append(floorTime);
    times.ratios.append(ratio(findWordTime, floorTime));
    times.wordItems = wordItemCount(matchesFor(searchCase.text));
    return true;
}

QVector<SearchCase> searchCases(const QString &typedWord)
{
    QVector<SearchCase> cases;
    for (const char *text : {"", "a", "aa", "zzz", "^ab", "("}) {
        const QString pattern = QString::fromLatin1(text);
        cases.append({QLatin1Char('"') + pattern + QLatin1Char('"'), pattern, QString()});
    }
    QString previous;
    for (int length = 1; length <= typedWord.size(); ++length) {
        const QString prefix = typedWord.left(length);
        cases.append({QStringLiteral("typing \"%1\"").arg(prefix), prefix, previous});
        previous = prefix;
    }
    return cases;
}

void printRow(const char *kind, const QString &label, const CaseTimes &times)
{
    std::printf("%s\t%s\t%lld\t%lld\t%.4f\t%d\n", kind, qPrintable(label),
                static_cast<long long>(median(times.findWord)),
                static_cast<long long>(median(times.floor)), median(times.ratios),
                times.wordItems);
}

// The whole word typed: per run, the sums over its prefixes.
CaseTimes typingSums(const QVector<CaseTimes> &times, int firstPrefix, int runs)
{
    CaseTimes sums;
    for (int run = 0; run < runs; ++run) {
        qint64 findWordTime = 0;
        qint64 floorTime = 0;
        for (int i = firstPrefix; i < times.size(); ++i) {
            findWordTime += times.at(i).findWord.at(run);
            floorTime += times.at(i).floor.at(run);
        }
        sums.findWord.append(findWordTime);
        sums.floor.append(floorTime);
        sums.ratios.append(ratio(findWordTime, floorTime));
    }
    sums.wordItems = times.last().wordItems;
    return sums;
}

// The names tested as findWord tests them, the expression built for every word.
int matchesBuiltPerWord(const QVector<KorvelElement *> &words, const QString &text)
{
    int matches = 0;
    for (const KorvelElement *word : words) {
        const QRegExp expression(text, Qt::CaseInsensitive, QRegExp::RegExp);
        matches += word->name().indexOf(expression, 0) != -1;
    }
    return matches;
}

// The cheapest test with the same expression: built once, used in place (QString::indexOf
// works on a copy of the expression).
int matchesBuiltOnce(const QVector<KorvelElement *> &words, const QString &text)
{
    QRegExp expression(text, Qt::CaseInsensitive, QRegExp::RegExp);
    int matches = 0;
    for (const KorvelElement *word : words)
        matches += expression.indexIn(word->name(), 0) != -1;
    return matches;
}

qint64 timeMatching(int (*match)(const QVector<KorvelElement *> &, const QString &),
                    const QVector<KorvelElement *> &words, const QString &text, int &matches)
{
    const qint64 start = monotonicNanoseconds();
    matches = match(words, text);
    return monotonicNanoseconds() - start;
}

// What findWord's testing of every name costs without the tree, the expression built for
// each word as findWord builds it, against one expression for the whole search.
void benchMatching(const QVector<KorvelElement *> &words, int runs)
{
    for (const char *text : {"", "a", "zzz"}) {
        const QString pattern = QString::fromLatin1(text);
        CaseTimes times;
        for (int run = 0; run < runs; ++run) {
            const qint64 perWord = timeMatching(matchesBuiltPerWord, words, pattern,
                                                times.wordItems);
            const qint64 once = timeMatching(matchesBuiltOnce, words, pattern, times.wordItems);
            times.findWord.append(perWord);
            times.floor.append(once);
            times.ratios.append(ratio(perWord, once));
        }
        printRow("match", QLatin1Char('"') + pattern + QLatin1Char('"'), times);
    }
}

int benchSearch(MainWindow &window, int runs, const QString &typedWord)
{
    SearchBench bench(window, booksOf(window));
    const QVector<SearchCase> cases = searchCases(typedWord);
    QVector<CaseTimes> times(cases.size());
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < cases.size(); ++i) {
            if (!bench.measure(cases.at(i), run % 2 == 0, times[i])) {
                std::fprintf(stderr, "findWord's tree for %s differs from the floor's\n",
                             qPrintable(cases.at(i).label));
                return 1;
            }
        }
    }
    for (int i = 0; i < cases.size(); ++i)
        printRow("search", cases.at(i).label, times.at(i));
    const int firstPrefix = cases.size() - typedWord.size();
    const QString typing = QStringLiteral("typing \"%1\", sum of %2").arg(typedWord);
    printRow("search", typing.arg(typedWord.size()), typingSums(times, firstPrefix, runs));
    benchMatching(bench.words(), runs);
    return 0;
}

} // namespace

int runSearch(int argc, char **argv, int runs, const QString &typedWord)
{
    QApplication application(argc, argv);
    setUpApplication();
    MainWindow window(nullptr);
    window.setWindowTitle(QCoreApplication::applicationName());
    int result = 1;
    FirstPaintWatcher watcher(&window, [&] {
        result = benchSearch(window, runs, typedWord);
        application.quit();
    });
    window.show();
    application.exec();
    return result;
}
