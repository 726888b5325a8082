/*
 * Runs the search child: once the main window has first been painted, it times the window's
 * findWord slot against a floor that builds the same result tree from matches computed in advance.
 * SearchBench restores the tree each case starts from, times both calls in alternating order, and
 * checks once per text that findWord's tree equals the floor's. It also caches the matches per
 * text. Fixed patterns, typed prefixes and pasted or hostile texts are measured in turn, then bare
 * name matching, and each case is printed as a tab-separated row of medians that the parent reads.
 */
#include "search.h"

#include "benchsupport.h"
#include "korvelelement.h"
#include "mainwindow.h"
#include "programwindow.h"
#include "startup.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegExp>
#include <QSet>
#include <QTreeWidget>

#include <cstdio>

namespace {

struct ChapterMatches
{
    const KorvelElement *chapter;
    // The chapter's matching words in child order; never empty once stored, as matchesWhere drops
    // empty chapters.
    QVector<KorvelElement *> words;
};

struct BookMatches
{
    const KorvelElement *book;
    // Only chapters with at least one matching word.
    QVector<ChapterMatches> chapters;
};

using Matches = QVector<BookMatches>;

// One text to search, and the text searched before it (a null text: the empty tree). For a
// text that may take long to match, the floor's matches are read from findWord's first tree.
struct SearchCase
{
    // The row's label as printed.
    QString label;
    QString text;
    // The text whose tree the case starts from; a null string means an empty tree.
    QString previousText;
    // Set for pasted and hostile texts: the floor takes findWord's own result instead of running
    // the expression a second time.
    bool floorFromFoundTree = false;
};

struct CaseTimes
{
    // Nanoseconds per run; each of the three vectors grows by one entry per measured run.
    QVector<qint64> findWord;
    QVector<qint64> floor;
    QVector<double> ratios;
    // The case's matched word count, the same for every run.
    int wordItems = 0;
};

// The books in their order: the window's elements that no element lists as a child.
QList<KorvelElement *> booksOf(const QWidget &window)
{
    // Every element found here that appears in some element's child list is excluded; the rest
    // keep findChildren's order.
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

// Walks book, chapter and word and keeps the words the test accepts; chapters and books with no
// match are left out, so the result has the shape of a tree without empty branches.
template<typename WordTest>
Matches matchesWhere(const QList<KorvelElement *> &books, WordTest isMatch)
{
    Matches matches;
    for (const KorvelElement *book : books) {
        BookMatches bookMatches {book, {}};
        for (int c = 0; c < book->childCount(); ++c) {
            ChapterMatches chapterMatches {book->child(c), {}};
            for (int w = 0; w < chapterMatches.chapter->childCount(); ++w) {
                KorvelElement *word = chapterMatches.chapter->child(w);
                if (isMatch(word))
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

Matches matchesOf(const QList<KorvelElement *> &books, const QString &text)
{
    // A case-insensitive QRegExp with regular-expression syntax, built once and tested against
    // each word's name.
    const QRegExp expression(text, Qt::CaseInsensitive, QRegExp::RegExp);
    return matchesWhere(books, [&](const KorvelElement *word) {
        return word->name().indexOf(expression, 0) != -1;
    });
}

// The words of the result tree's word items.
QSet<const KorvelElement *> wordsInTree(const QTreeWidget *tree)
{
    QSet<const KorvelElement *> words;
    for (int b = 0; b < tree->topLevelItemCount(); ++b) {
        const QTreeWidgetItem *bookItem = tree->topLevelItem(b);
        for (int c = 0; c < bookItem->childCount(); ++c) {
            const QTreeWidgetItem *chapterItem = bookItem->child(c);
            for (int w = 0; w < chapterItem->childCount(); ++w) {
                // Word items carry their element in Qt::UserRole, where buildResultTree stores it.
                const QVariant word = chapterItem->child(w)->data(0, Qt::UserRole);
                words.insert(word.value<KorvelElement *>());
            }
        }
    }
    return words;
}

Matches matchesInTree(const QList<KorvelElement *> &books, const QTreeWidget *tree)
{
    const QSet<const KorvelElement *> found = wordsInTree(tree);
    // Recovers the matches in book order from findWord's tree, without running the expression.
    return matchesWhere(books, [&](const KorvelElement *word) { return found.contains(word); });
}

// The floor: the result tree built as findWord builds it, from the matches.
void buildResultTree(QTreeWidget *tree, const Matches &matches)
{
    // Clearing deletes the previous items; the new items are owned through their parents by the
    // tree.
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

// Appends the item's text, the address of its element (0 if none), and a '+' for an expanded item
// or a newline otherwise, then its children depth-first. Two trees describe alike only if their
// texts, element identities, expansion and order all match.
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
    // Starting at the invisible root covers every top-level item.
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
    bool foundAsFloor(const SearchCase &searchCase);

    MainWindow &window;
    QTreeWidget *tree;
    QList<KorvelElement *> books;
    // Matches per search text, computed once and reused in later runs and as the next prefix's
    // starting tree.
    QHash<QString, Matches> matchesByText;
    // Texts already checked by foundAsFloor, so the comparison runs only once per text.
    QSet<QString> checkedTexts;
};

QVector<KorvelElement *> SearchBench::words() const
{
    // Every word element of every chapter of every book, in tree order; the input for
    // benchMatching.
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
    // Computed on the first request only; later calls return the cached entry.
    auto found = matchesByText.find(text);
    if (found == matchesByText.end())
        found = matchesByText.insert(text, matchesOf(books, text));
    return *found;
}

// Untimed: the tree as it stood before the text was typed, laid out and painted.
void SearchBench::restore(const QString &previousText)
{
    // A null text means the case starts from an empty tree; otherwise the previous text's tree is
    // rebuilt from its matches.
    if (previousText.isNull())
        tree->clear();
    else
        buildResultTree(tree, matchesFor(previousText));
    // Processing events lays out and paints the restored tree, so that work is not charged to the
    // timed call.
    QCoreApplication::processEvents();
}

// Both timed calls are functions of their own, so that callgrind can count them alone.
Q_NEVER_INLINE qint64 SearchBench::timeFindWord(const QString &text)
{
    const qint64 start = monotonicNanoseconds();
    // Calls MainWindow's findWord through the meta-object by name; on the same thread the call is
    // direct and returns once findWord has finished.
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

// Once per text: whether findWord's tree, just built, is the floor's; or, where the floor's
// matches are read from that tree, those matches kept.
bool SearchBench::foundAsFloor(const SearchCase &searchCase)
{
    const QString &text = searchCase.text;
    if (checkedTexts.contains(text))
        return true;
    checkedTexts.insert(text);
    // For pasted and hostile texts, findWord's matches become the floor's, so matchesOf never runs
    // their expressions.
    if (searchCase.floorFromFoundTree) {
        matchesByText.insert(text, matchesInTree(books, tree));
        return true;
    }
    // The tree is described, rebuilt untimed by the floor, then described again and compared.
    const QString found = describeTree(tree);
    buildResultTree(tree, matchesFor(text));
    return describeTree(tree) == found;
}

// False if findWord's tree differs from the floor's.
bool SearchBench::measure(const SearchCase &searchCase, bool findWordFirst, CaseTimes &times)
{
    qint64 findWordTime = 0;
    qint64 floorTime = 0;
    // Both turns start from the same restored tree, so neither inherits the other's result.
    for (int turn = 0; turn < 2; ++turn) {
        restore(searchCase.previousText);
        // Picks the floor turn: with findWordFirst true, turn 0 gives false and times findWord,
        // and turn 1 gives true and times the floor; false reverses this.
        if ((turn == 0) != findWordFirst) {
            // matchesFor is evaluated before timeFloor starts its clock, so computing the matches
            // is never timed.
            floorTime = timeFloor(matchesFor(searchCase.text));
            settle();
            continue;
        }
        findWordTime = timeFindWord(searchCase.text);
        settle();
        // A mismatch stops measuring at once, before any time is recorded for this run.
        if (!foundAsFloor(searchCase))
            return false;
    }
    times.findWord.append(findWordTime);
    times.floor.append(floorTime);
    times.ratios.append(ratio(findWordTime, floorTime));
    // Overwritten on every run with the same count.
    times.wordItems = wordItemCount(matchesFor(searchCase.text));
    return true;
}

QVector<SearchCase> searchCases(const QString &typedWord)
{
    QVector<SearchCase> cases;
    // Six fixed patterns, each searched from an empty tree.
    for (const char *text : {"", "a", "aa", "zzz", "^ab", "("}) {
        const QString pattern = QString::fromLatin1(text);
        cases.append({QLatin1Char('"') + pattern + QLatin1Char('"'), pattern, QString()});
    }
    QString previous;
    // Types the word one letter at a time: for "methuselah" the cases are "m", "me" and so on,
    // each starting from the previous prefix's tree and the first from the empty tree.
    for (int length = 1; length <= typedWord.size(); ++length) {
        const QString prefix = typedWord.left(length);
        cases.append({QStringLiteral("typing \"%1\"").arg(prefix), prefix, previous});
        previous = prefix;
    }
    return cases;
}

// Luke 1:1-4 (King James Version), one sentence.
const char sentence[] =
    "Forasmuch as many have taken in hand to set forth in order a declaration of those things "
    "which are most surely believed among us, Even as they delivered them unto us, which from "
    "the beginning were eyewitnesses, and ministers of the word; It seemed good to me also, "
    "having had perfect understanding of all things from the very first, to write unto thee "
    "in order, most excellent Theophilus, That thou mightest know the certainty of those "
    "things, wherein thou hast been instructed.";

// Genesis 1:1-19 (King James Version), the verses joined with spaces.
const char prose[] =
    "In the beginning God created the heaven and the earth. And the earth was without "
    "form, and void; and darkness was upon the face of the deep. And the Spirit of God "
    "moved upon the face of the waters. And God said, Let there be light: and there was "
    "light. And God saw the light, that it was good: and God divided the light from the "
    "darkness. And God called the light Day, and the darkness he called Night. And the "
    "evening and the morning were the first day. And God said, Let there be a firmament "
    "in the midst of the waters, and let it divide the waters from the waters. And God "
    "made the firmament, and divided the waters which were under the firmament from the "
    "waters which were above the firmament: and it was so. And God called the firmament "
    "Heaven. And the evening and the morning were the second day. And God said, Let the "
    "waters under the heaven be gathered together unto one place, and let the dry land "
    "appear: and it was so. And God called the dry land Earth; and the gathering "
    "together of the waters called he Seas: and God saw that it was good. And God said, "
    "Let the earth bring forth grass, the herb yielding seed, and the fruit tree "
    "yielding fruit after his kind, whose seed is in itself, upon the earth: and it was "
    "so. And the earth brought forth grass, and herb yielding seed after his kind, and "
    "the tree yielding fruit, whose seed was in itself, after his kind: and God saw that "
    "it was good. And the evening and the morning were the third day. And God said, Let "
    "there be lights in the firmament of the heaven to divide the day from the night; "
    "and let them be for signs, and for seasons, and for days, and years: And let them "
    "be for lights in the firmament of the heaven to give light upon the earth: and it "
    "was so. And God made two great lights; the greater light to rule the day, and the "
    "lesser light to rule the night: he made the stars also. And God set them in the "
    "firmament of the heaven to give light upon the earth, And to rule over the day and "
    "over the night, and to divide the light from the darkness: and God saw that it was "
    "good. And the evening and the morning were the fourth day.";

// The prose, repeated with a space between, cut to the length.
QString proseOfLength(int length)
{
    const QString verses = QString::fromLatin1(prose) + QLatin1Char(' ');
    // Repeated enough times to reach the length, then cut: with a 50-character block and a length
    // of 120, 120/50+1 = 3 copies give 150 characters, cut to 120.
    return verses.repeated(length / verses.size() + 1).left(length);
}

SearchCase pastedCase(const QString &what, const QString &text)
{
    // The last member sets floorFromFoundTree, as in repeatedCase and quotedCase.
    return {QStringLiteral("%1, %2 chars").arg(what).arg(text.size()), text, QString(), true};
}

SearchCase repeatedCase(int count, const char *unit)
{
    const QString pattern = QString::fromLatin1(unit);
    // The unit is repeated count times: 30 x "(?=" gives a 90-character text.
    return {QStringLiteral("%1 x \"%2\"").arg(count).arg(pattern), pattern.repeated(count),
            QString(), true};
}

SearchCase quotedCase(const char *text)
{
    const QString pattern = QString::fromLatin1(text);
    return {QLatin1Char('"') + pattern + QLatin1Char('"'), pattern, QString(), true};
}

// Each a single change of the search text, such as a paste, from the empty tree.
QVector<SearchCase> pastedCases(int maximumLength)
{
    // Twenty cases, each from the empty tree; the last one is as long as the search box allows.
    return {pastedCase(QStringLiteral("pasted sentence"), QString::fromLatin1(sentence)),
            repeatedCase(1000, "a"),
            repeatedCase(5000, "a"),
            repeatedCase(1000, "("),
            repeatedCase(6000, "("),
            repeatedCase(12000, "("),
            repeatedCase(30, "(?="),
            repeatedCase(30, "(?!"),
            repeatedCase(1000, "a*"),
            repeatedCase(4000, "a*"),
            repeatedCase(2000, ".*"),
            repeatedCase(1000, "a?"),
            quotedCase("(.*){10}z"),
            quotedCase("(.*){20}z"),
            quotedCase("(.*){50}z"),
            quotedCase("(.*){1000}"),
            quotedCase("(a{1000}){1000}"),
            quotedCase("((a{1000}){1000}){100}"),
            pastedCase(QStringLiteral("pasted paragraph"), proseOfLength(2000)),
            pastedCase(QStringLiteral("pasted to the box's maximum"),
                       proseOfLength(maximumLength))};
}

void printRow(const char *kind, const QString &label, const CaseTimes &times)
{
    // Six tab-separated fields, the format the parent splits; times are medians in nanoseconds and
    // the ratio is the median of the per-run ratios.
    std::printf("%s\t%s\t%lld\t%lld\t%.4f\t%d\n", kind, qPrintable(label),
                static_cast<long long>(median(times.findWord)),
                static_cast<long long>(median(times.floor)), median(times.ratios),
                times.wordItems);
}

// The whole word typed: per run, the sums over its prefixes.
CaseTimes typingSums(const QVector<CaseTimes> &times, int firstPrefix, int runs)
{
    // Every prefix case must hold an entry for each run. Per run the prefixes' times are added and
    // the ratio of the two sums is taken, so the printed ratio is the median of those sum ratios.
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
    // The item count is the whole word's, that of the last prefix.
    sums.wordItems = times.last().wordItems;
    return sums;
}

// The names tested as findWord tests them: one expression, QString::indexOf on each name.
int matchesAsFindWord(const QVector<KorvelElement *> &words, const QString &text)
{
    const QRegExp expression(text, Qt::CaseInsensitive, QRegExp::RegExp);
    int matches = 0;
    for (const KorvelElement *word : words)
        matches += word->name().indexOf(expression, 0) != -1;
    return matches;
}

// The cheapest test with the same expression: used in place (QString::indexOf works on a
// copy of the expression).
int matchesInPlace(const QVector<KorvelElement *> &words, const QString &text)
{
    QRegExp expression(text, Qt::CaseInsensitive, QRegExp::RegExp);
    int matches = 0;
    for (const KorvelElement *word : words)
        matches += expression.indexIn(word->name(), 0) != -1;
    return matches;
}

// Times one whole pass of a matcher over all names and hands its match count back through matches.
qint64 timeMatching(int (*match)(const QVector<KorvelElement *> &, const QString &),
                    const QVector<KorvelElement *> &words, const QString &text, int &matches)
{
    const qint64 start = monotonicNanoseconds();
    matches = match(words, text);
    return monotonicNanoseconds() - start;
}

// What findWord's testing of every name costs without the tree, against the same expression
// used in place.
void benchMatching(const QVector<KorvelElement *> &words, int runs)
{
    // Three patterns, with the findWord-style test as the figure and the in-place test as the
    // floor.
    for (const char *text : {"", "a", "zzz"}) {
        const QString pattern = QString::fromLatin1(text);
        CaseTimes times;
        for (int run = 0; run < runs; ++run) {
            // Both matchers write their count into wordItems; the second write replaces the first.
            const qint64 asFindWord = timeMatching(matchesAsFindWord, words, pattern,
                                                   times.wordItems);
            const qint64 inPlace = timeMatching(matchesInPlace, words, pattern,
                                                times.wordItems);
            times.findWord.append(asFindWord);
            times.floor.append(inPlace);
            times.ratios.append(ratio(asFindWord, inPlace));
        }
        printRow("match", QLatin1Char('"') + pattern + QLatin1Char('"'), times);
    }
}

// The first run times findWord first, so that a floor read from findWord's tree finds that
// tree built; the runs after it take turns.
bool measureCases(SearchBench &bench, const QVector<SearchCase> &cases, int runs,
                  QVector<CaseTimes> &times)
{
    // One CaseTimes per case, each collecting one entry per run.
    times.resize(cases.size());
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < cases.size(); ++i) {
            // Run 0 times findWord first, and after that the order alternates with the run's
            // parity.
            if (!bench.measure(cases.at(i), run % 2 == 0, times[i])) {
                std::fprintf(stderr, "findWord's tree for %s differs from the floor's\n",
                             qPrintable(cases.at(i).label));
                return false;
            }
        }
    }
    return true;
}

void printRows(const char *kind, const QVector<SearchCase> &cases,
               const QVector<CaseTimes> &times)
{
    for (int i = 0; i < cases.size(); ++i)
        printRow(kind, cases.at(i).label, times.at(i));
}

int benchSearch(MainWindow &window, int runs, const QString &typedWord)
{
    SearchBench bench(window, booksOf(window));
    const QVector<SearchCase> cases = searchCases(typedWord);
    QVector<CaseTimes> times;
    if (!measureCases(bench, cases, runs, times))
        return 1;
    printRows("search", cases, times);
    // The prefix cases are the last typedWord.size() cases, after the fixed ones.
    const int firstPrefix = cases.size() - typedWord.size();
    // %1 is filled now, and %2 with the letter count below.
    const QString typing = QStringLiteral("typing \"%1\", sum of %2").arg(typedWord);
    printRow("search", typing.arg(typedWord.size()), typingSums(times, firstPrefix, runs));

    const auto *searchEdit = window.findChild<QLineEdit *>(QStringLiteral("search_edit"));
    // The longest pasted text matches the search box's maxLength.
    const QVector<SearchCase> pasted = pastedCases(searchEdit->maxLength());
    QVector<CaseTimes> pastedTimes;
    if (!measureCases(bench, pasted, runs, pastedTimes))
        return 1;
    printRows("pasted", pasted, pastedTimes);
    // Matching alone is timed last, on every word of the books.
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
    // Stays 1 if the loop ends without the callback, as when the watcher exits with its own code.
    int result = 1;
    // The benchmark runs inside the event loop, after the window's first paint, and then quits the
    // loop.
    FirstPaintWatcher watcher(&window, [&] {
        result = benchSearch(window, runs, typedWord);
        application.quit();
    });
    window.show();
    application.exec();
    return result;
}
