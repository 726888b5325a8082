// The six shipped dictionary files, read from the embedded bundle with the program's reader:
// what the program and the book list rely on, for each book in its place.
#include "bookreader.h"
#include "korvelelement.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTest>

namespace {

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        // Compares UTF-16 code units, so any surrogate half also counts as non-ASCII.
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

bool isLetterChapter(const QString &name)
{
    // A single upper-case ASCII letter only. "a" or "AB" are topic names.
    return name.size() == 1 && name.at(0) >= QLatin1Char('A') && name.at(0) <= QLatin1Char('Z');
}

// Every CR is followed by LF and every LF follows a CR.
bool hasOnlyCrLfBreaks(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        // mid returns an empty string past the end, so a CR in the last position fails. "a\r\nb"
        // passes, "a\rb" fails.
        if (text.at(i) == QLatin1Char('\r') && text.mid(i + 1, 1) != QLatin1String("\n"))
            return false;
        // An LF at position 0 has no CR before it and fails, as does "a\nb".
        if (text.at(i) == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r')))
            return false;
    }
    return true;
}

} // namespace

// initTestCase fills three parallel lists. Position i in each refers to the same file, and that
// position is the role used in the data rows.
class TestDictionaries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachFileHoldsOneBookNamedAsTheFile();
    void storedSizesRiseInBookOrder();
    void books_data();
    void books();
    void letterChaptersAreInOrderAndHoldTheirLetter_data();
    void letterChaptersAreInOrderAndHoldTheirLetter();
    void themeNumbersMatchTheirGroup();

private:
    // Shipped files ordered smallest first. Each holds one book.
    QFileInfoList m_files;
    QList<KorvelElement *> m_books;
    // Names as returned by readBookFile, one per file, in the same order as m_books.
    QStringList m_returnedNames;
};

void TestDictionaries::initTestCase()
{
    // Size sorting lists the largest file first, and Reversed turns that into smallest first.
    const QDir data(QStringLiteral(":/data/"), QStringLiteral("*.dat"),
                    QDir::Size | QDir::Reversed, QDir::Files);
    m_files = data.entryInfoList();
    QCOMPARE(m_files.size(), 6);
    for (const QFileInfo &file : qAsConst(m_files)) {
        const int before = m_books.size();
        // readBookFile appends the books it reads to m_books. Each file must add exactly one.
        m_returnedNames.append(readBookFile(file.filePath(), this, m_books));
        QVERIFY2(m_books.size() == before + 1, qPrintable(file.fileName()));
    }
}

void TestDictionaries::eachFileHoldsOneBookNamedAsTheFile()
{
    for (int i = 0; i < m_books.size(); ++i) {
        QVERIFY(!m_books.at(i)->name().isEmpty());
        QCOMPARE(m_returnedNames.at(i), m_books.at(i)->name());
        QCOMPARE(m_files.at(i).fileName(), m_books.at(i)->name() + QStringLiteral(".dat"));
    }
}

void TestDictionaries::storedSizesRiseInBookOrder()
{
    // Sizes must rise strictly. A tie would leave the order of two books to the sort's
    // tie-breaking.
    for (int i = 1; i < m_files.size(); ++i)
        QVERIFY2(m_files.at(i - 1).size() < m_files.at(i).size(),
                 qPrintable(m_files.at(i).fileName()));
}

void TestDictionaries::books_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("lettered");
    QTest::addColumn<int>("minTopics");
    QTest::addColumn<int>("maxTopics");
    QTest::addColumn<bool>("asciiOnly");
    QTest::addColumn<int>("maxMeanings");
    QTest::addColumn<int>("maxMeaningLength");
    QTest::addColumn<int>("maxLines");

    // INT_MAX turns a meaning, length or line limit off.
    const int any = INT_MAX;
    // Topics counts non-letter chapters. maxLines bounds the number of LF characters from above: 1
    // means no line break at all, and 36 allows up to 35.
    QTest::newRow("0 name meanings") << 0 << true << 0 << 0 << true << 1 << 72 << 1;
    QTest::newRow("1 men") << 1 << true << 1 << 1 << false << any << any << 1;
    QTest::newRow("2 women") << 2 << true << 4 << 6 << false << any << any << any;
    QTest::newRow("3 general dictionary") << 3 << true << 0 << 0 << true << any << any << 1;
    QTest::newRow("4 dictionary of names") << 4 << true << 0 << 0 << true << any << any << 1;
    QTest::newRow("5 themes") << 5 << false << 9 << 9 << false << any << any << 36;
}

void TestDictionaries::books()
{
    QFETCH(int, role);
    QFETCH(bool, lettered);
    QFETCH(int, minTopics);
    QFETCH(int, maxTopics);
    QFETCH(bool, asciiOnly);
    QFETCH(int, maxMeanings);
    QFETCH(int, maxMeaningLength);
    QFETCH(int, maxLines);

    const KorvelElement *book = m_books.at(role);
    int letters = 0;
    int topics = 0;
    for (int c = 0; c < book->childCount(); ++c) {
        const KorvelElement *chapter = book->child(c);
        const bool letter = isLetterChapter(chapter->name());
        // Once a topic chapter is seen, no letter chapter may follow, so letter chapters come
        // first.
        QVERIFY2(!(letter && topics > 0), "a letter chapter after a topic chapter");
        letter ? ++letters : ++topics;
        QVERIFY2(chapter->childCount() > 0, qPrintable(chapter->name()));
        QVERIFY(!asciiOnly || isAscii(chapter->name()));
        for (int w = 0; w < chapter->childCount(); ++w) {
            const KorvelElement *word = chapter->child(w);
            const QString name = word->name();
            // Word names are 1 to 49 characters.
            QVERIFY2(!name.isEmpty() && name.size() <= 49, qPrintable(name));
            QVERIFY2(!asciiOnly || isAscii(name), qPrintable(name));
            QVERIFY2(word->meaningCount() >= 1 && word->meaningCount() <= maxMeanings,
                     qPrintable(name));
            for (int m = 0; m < word->meaningCount(); ++m) {
                const QString meaning = word->meaning(m);
                QVERIFY2(!meaning.isEmpty(), qPrintable(name));
                QVERIFY2(!meaning.contains(QLatin1Char('<')), qPrintable(name));
                QVERIFY2(meaning.size() <= maxMeaningLength, qPrintable(name));
                QVERIFY2(!asciiOnly || isAscii(meaning), qPrintable(name));
                QVERIFY2(hasOnlyCrLfBreaks(meaning), qPrintable(name));
                // Line count is LF count plus one, so a meaning may have at most maxLines lines.
                QVERIFY2(meaning.count(QLatin1Char('\n')) < maxLines, qPrintable(name));
            }
        }
    }
    QVERIFY(topics >= minTopics && topics <= maxTopics);
    // A lettered book needs at least 20 letter chapters. An unlettered one may have none.
    if (lettered)
        QVERIFY(letters >= 20);
    else
        QCOMPARE(letters, 0);
}

void TestDictionaries::letterChaptersAreInOrderAndHoldTheirLetter_data()
{
    QTest::addColumn<int>("role");
    // The themes book (role 5) is left out: it has no letter chapters.
    QTest::newRow("0 name meanings") << 0;
    QTest::newRow("1 men") << 1;
    QTest::newRow("2 women") << 2;
    QTest::newRow("3 general dictionary") << 3;
    QTest::newRow("4 dictionary of names") << 4;
}

void TestDictionaries::letterChaptersAreInOrderAndHoldTheirLetter()
{
    QFETCH(int, role);
    const KorvelElement *book = m_books.at(role);
    QChar previous;
    // The loop stops at the first chapter that is not a letter, so trailing topic chapters are not
    // checked.
    for (int c = 0; c < book->childCount() && isLetterChapter(book->child(c)->name()); ++c) {
        const KorvelElement *chapter = book->child(c);
        const QChar letter = chapter->name().at(0);
        // previous starts as a null QChar, which lets the first chapter pass. Letters must then
        // rise strictly, so none repeats.
        QVERIFY2(previous.isNull() || previous < letter, qPrintable(chapter->name()));
        previous = letter;
        for (int w = 0; w < chapter->childCount(); ++w) {
            // Decomposing the first character and keeping its first code unit drops accents: "É"
            // becomes "E". Upper-casing lets a word starting with "a" sit in chapter "A".
            const QString first = chapter->child(w)->name().left(1).normalized(
                QString::NormalizationForm_D).left(1).toUpper();
            QVERIFY2(first == chapter->name(), qPrintable(chapter->child(w)->name()));
        }
    }
}

void TestDictionaries::themeNumbersMatchTheirGroup()
{
    const KorvelElement *themes = m_books.at(5);
    // A group name is a digit 1 to 9, then "000", a space and a non-blank character. Example:
    // "3000 X".
    const QRegularExpression groupName(QStringLiteral("^([1-9])000 \\S"));
    const QRegularExpression wordName(QStringLiteral("^([1-9])(\\d{3}) \\S"));
    for (int c = 0; c < themes->childCount(); ++c) {
        const KorvelElement *group = themes->child(c);
        const QRegularExpressionMatch groupMatch = groupName.match(group->name());
        QVERIFY2(groupMatch.hasMatch(), qPrintable(group->name()));
        // Chapter c must carry group number c + 1, so the third chapter starts with "3000".
        QCOMPARE(groupMatch.captured(1), QString::number(c + 1));
        for (int w = 0; w < group->childCount(); ++w) {
            const QRegularExpressionMatch match = wordName.match(group->child(w)->name());
            QVERIFY2(match.hasMatch(), qPrintable(group->child(w)->name()));
            QCOMPARE(match.captured(1), groupMatch.captured(1));
            // Words share their group's first digit, but only the group itself may end in "000":
            // "3000 X" as a word name fails, "3012 X" passes.
            QVERIFY(match.captured(2) != QLatin1String("000"));
        }
    }
}

QTEST_GUILESS_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"
