/*
 * Builds a resource bundle of six made-up dictionary books, one per entry of the shape table, plus
 * the program's pictures. Each book is generated as XML, compressed with qCompress at level 9 into
 * data/syntheticN.dat, then listed with the pictures in a .qrc that the rcc tool at TAVOREN_RCC
 * compiles into a binary .rcc. One Dice with a fixed seed is passed through every generating call
 * in a fixed order, so the output repeats run after run, and any change in the order of draws
 * changes every later book. Words are spread over chapters and meanings over words, and meaning
 * lengths are scaled so that each book comes near its target XML size.
 */
#include "syntheticdata.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

struct BookShape
{
    const char *title;
    // Count of one-letter chapters, taken from the front of the letter string in chapterNames.
    int letterChapters;
    QStringList topicChapters;
    // Word names then start with a number drawn from the chapter's first digit.
    bool numberedTopics;
    int words;
    int meanings;
    int maxMeaningsPerWord;
    // Target size of the XML, used only to derive the mean meaning length.
    int xmlBytes;
    int longestMeaning;
    bool nonAscii;
    // Chance that a meaning gets a line break in its middle.
    double lineBreakShare;
};

QList<BookShape> bookShapes()
{
    const QStringList numbered = {
        "1000 God", "2000 Christ", "3000 The Spirit", "4000 The World", "5000 Humanity",
        "6000 Sin and Salvation", "7000 The Church", "8000 The Life of Faith", "9000 Last Things"};
    return {
        {"Meanings of Names", 23, {}, false, 2623, 2623, 1, 276211, 72, false, 0},
        {"Men of the Book", 23, {"Groups"}, false, 1788, 3272, 61, 965150, 2655, true, 0},
        {"Women of the Book", 20, {"Unnamed Women", "Mothers", "Queens", "Prophetesses",
                                   "Wives"}, false, 306, 1611, 40, 1034565, 5163, true, 0},
        {"General Dictionary", 25, {}, false, 3964, 7108, 40, 2771351, 2836, false, 0},
        {"Dictionary of Names", 25, {}, false, 4561, 7481, 29, 3189442, 29069, false, 0},
        {"Dictionary of Themes", 0, numbered, true, 2520, 41036, 74, 4904983, 1034, true, 0.053},
    };
}

// Deterministic across machines: only the engine's raw output is used, no distributions.
class Dice
{
public:
    // Takes the raw 32-bit output modulo the bound, giving 0 to bound-1.
    int below(int bound) { return int(engine() % quint32(bound)); }
    // Adding 0.5 keeps the result strictly between 0 and 1; an output of 0 gives about 1.16e-10,
    // so the log taken in bookDocument stays finite.
    double unit() { return (engine() + 0.5) / 4294967296.0; }

private:
    std::mt19937 engine {20240601};
};

const char *const syllables[] = {"ab", "el", "ja", "hu", "me", "ri", "sa", "no", "th", "ka",
                                 "ze", "bo", "li", "da", "mi", "ra", "ne", "ish", "on", "ub"};

QString pseudoWord(Dice &dice, int syllableCount)
{
    QString word;
    for (int i = 0; i < syllableCount; ++i)
        word += QLatin1String(syllables[dice.below(int(std::size(syllables)))]);
    return word;
}

QString headWord(Dice &dice, QChar initial)
{
    // Initial plus one to four syllables; one draw in eight adds " of " and a capitalised second
    // part, one in forty a bracketed word.
    QString name = initial + pseudoWord(dice, 1 + dice.below(4));
    // The capital comes from its own two-syllable draw, not from the word that follows it.
    if (dice.below(8) == 0)
        name += QStringLiteral(" of ") + pseudoWord(dice, 2).left(1).toUpper()
                + pseudoWord(dice, 2);
    if (dice.below(40) == 0)
        name += QStringLiteral(" (") + pseudoWord(dice, 2) + QLatin1Char(')');
    return name.left(49);
}

QString meaningText(Dice &dice, int length, const BookShape &shape)
{
    static const QString nonAsciiPieces[] = {
        QString::fromUtf8("\u201C"), QString::fromUtf8("\u201D"), QString::fromUtf8("\u2019"),
        QString::fromUtf8(" \u2014 "), QString::fromUtf8("\u0101"), QString::fromUtf8("\u00E9")};
    QString text;
    // Separators are drawn from 60: six full stops, one ampersand and one quoted word, which XML
    // escaping must carry, and four non-ASCII pieces only in books that allow them.
    while (text.size() < length) {
        text += pseudoWord(dice, 1 + dice.below(4));
        const int mark = dice.below(60);
        if (mark < 6)
            text += QStringLiteral(". ");
        else if (mark == 6)
            text += QStringLiteral(" & ");
        else if (mark == 7)
            text += QStringLiteral(" \"") + pseudoWord(dice, 2) + QStringLiteral("\" ");
        else if (mark < 12 && shape.nonAscii)
            text += nonAsciiPieces[dice.below(6)];
        else
            text += QLatin1Char(' ');
    }
    // The last piece may run past the length, so the text is cut back to it.
    text.truncate(length);
    if (dice.unit() < shape.lineBreakShare)
        text.insert(length / 2, QStringLiteral("\r\n"));
    return text;
}

QByteArray escaped(const QString &value)
{
    QString text = value.toHtmlEscaped(); // &amp; &lt; &gt; &quot;
    // XML turns a literal line break inside an attribute into a space; character references keep
    // it intact.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("&#13;&#10;"));
    return text.toUtf8();
}

QStringList chapterNames(const BookShape &shape)
{
    // With 23 letters the last three of the string, Q, X and W, are left out; sorting then puts
    // the rest in alphabetical order, and topic chapters follow unsorted.
    QString letters = QStringLiteral("ABCDEGHIJKLMNOPRSTZVFYUQXW").left(shape.letterChapters);
    std::sort(letters.begin(), letters.end());
    QStringList names;
    for (QChar letter : qAsConst(letters))
        names << QString(letter);
    return names + shape.topicChapters;
}

// How many of `total` items each of `bins` bins gets: at least `least`, the rest at random.
QVector<int> spread(Dice &dice, int total, int bins, int least, int most)
{
    // Every bin starts at `least`; the remainder goes one item at a time to random bins still
    // under `most`.
    QVector<int> counts(bins, least);
    // When total is at most bins times least, the loop does not run and each bin keeps `least`.
    for (int left = total - bins * least; left > 0;) {
        int &count = counts[dice.below(bins)];
        if (count < most) {
            ++count;
            --left;
        }
    }
    return counts;
}

QString wordName(Dice &dice, const BookShape &shape, const QString &chapter)
{
    if (shape.numberedTopics)
        return QStringLiteral("%1 ").arg(chapter.left(1).toInt() * 1000 + 1 + dice.below(999))
               + headWord(dice, QChar(char('A' + dice.below(26)))).left(44);
    // Topic chapters have no single letter, so their words get a random initial.
    const QChar initial = chapter.size() == 1 ? chapter.at(0) : QChar(char('A' + dice.below(26)));
    return headWord(dice, initial);
}

QByteArray bookDocument(Dice &dice, const BookShape &shape)
{
    const QStringList chapters = chapterNames(shape);
    const QVector<int> wordsPerChapter = spread(dice, shape.words, chapters.size(), 1, 821);
    const QVector<int> meaningsPerWord = spread(dice, shape.meanings, shape.words, 1,
                                                shape.maxMeaningsPerWord);
    // Each meaning line costs 31 bytes besides its text; words and chapters some 60.
    const double meanLength = double(shape.xmlBytes - 60 * (shape.words + chapters.size()))
                              / shape.meanings - 31;
    QByteArray xml = "<?xml version=\"1.0\"?>\n<BOOK NAME=\"" + escaped(shape.title) + "\">\n";
    int wordIndex = 0;
    // Numbered-topic books start as placed, so only lettered books get the name, once, on the
    // first word of chapter M.
    bool methuselahPlaced = shape.numberedTopics;
    for (int c = 0; c < chapters.size(); ++c) {
        xml += "    <CHAPTER NAME=\"" + escaped(chapters.at(c)) + "\">\n";
        // wordIndex runs across all chapters, since meaningsPerWord is one flat list over the
        // book's words.
        for (int w = 0; w < wordsPerChapter.at(c); ++w, ++wordIndex) {
            QString name = wordName(dice, shape, chapters.at(c));
            if (!methuselahPlaced && chapters.at(c) == QLatin1String("M")) {
                name = QStringLiteral("Methuselah");
                methuselahPlaced = true;
            }
            xml += "        <WORD NAME=\"" + escaped(name) + "\">\n";
            for (int m = 0; m < meaningsPerWord.at(wordIndex); ++m) {
                // Minus the log of a uniform draw is exponential with mean 1, so lengths average
                // near meanLength before the bounds of 8 and longestMeaning.
                const int length = qBound(8, int(-std::log(dice.unit()) * meanLength),
                                          shape.longestMeaning);
                xml += "            <MEANING TEXT=\"" + escaped(meaningText(dice, length, shape))
                       + "\"/>\n";
            }
            xml += "        </WORD>\n";
        }
        xml += "    </CHAPTER>\n";
    }
    return xml + "</BOOK>\n";
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// The program's own pictures, so that the window looks and costs as it does.
bool copyPictures(const QDir &directory, QStringList &files)
{
    const QDir pictures(QStringLiteral(":/images"));
    for (const QString &name : pictures.entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so pictures already present in the directory make this
        // fail.
        if (!QFile::copy(pictures.filePath(name), directory.filePath("images/" + name)))
            return false;
        // Paths are relative to the directory, where the .qrc is written, since rcc resolves them
        // from the .qrc's folder.
        files << "images/" + name;
    }
    return true;
}

} // namespace

QString writeSyntheticBundle(const QString &directoryPath)
{
    const QDir directory(directoryPath);
    if (!directory.mkpath(QStringLiteral("data")) || !directory.mkpath(QStringLiteral("images")))
        return QString();
    Dice dice;
    QStringList files;
    const QList<BookShape> shapes = bookShapes();
    for (int i = 0; i < shapes.size(); ++i) {
        const QString file = QStringLiteral("data/synthetic%1.dat").arg(i + 1);
        if (!writeFile(directory.filePath(file), qCompress(bookDocument(dice, shapes.at(i)), 9)))
            return QString();
        files << file;
    }
    if (!copyPictures(directory, files))
        return QString();

    QByteArray collection = "<RCC><qresource>\n";
    for (const QString &file : qAsConst(files))
        collection += "<file>" + file.toUtf8() + "</file>\n";
    collection += "</qresource></RCC>\n";
    const QString collectionPath = directory.filePath(QStringLiteral("synthetic.qrc"));
    const QString bundlePath = directory.filePath(QStringLiteral("synthetic.rcc"));
    if (!writeFile(collectionPath, collection))
        return QString();
    const int exitCode = QProcess::execute(QStringLiteral(TAVOREN_RCC),
                                           {QStringLiteral("--binary"),
                                            QStringLiteral("--format-version"),
                                            QStringLiteral("1"), QStringLiteral("-o"),
                                            bundlePath, collectionPath});
    return exitCode == 0 ? bundlePath : QString();
}
