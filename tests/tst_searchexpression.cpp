// The bounds of the word search's expressions, counted on the text before it is built.
#include "searchexpression.h"

#include <QTest>

class SearchExpressionTest : public QObject
{
    Q_OBJECT

private slots:
    void bounds_data();
    void bounds();
};

void SearchExpressionTest::bounds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("within");

    for (const char *text : {"", "a", "^ab", "ab$", "abel \\(son", "[Ca]leb", "\\[ca\\]",
                             "^(a|e)[a-z]+el$", "(\\w+) \\1", "\\bjoh?n\\b", "colou?r|gr[ae]y",
                             ".*z", "a.*b.*c", "^b(a|e)?th?[- ]?(s|sh)?e?(m|b)?a?", "[aeiou]{3}",
                             ".{0,300}z", "(?=.*a)(?=.*e)", "x{1,1000}", "a{1024}", "(ab*){100}",
                             "(.*)(.*)(.*)\\1\\2\\3z", "(", "[", "a\\", "a**", "{2}", ")))"})
        QTest::newRow(qPrintable('"' + QString::fromLatin1(text) + '"')) << QString::fromLatin1(text)
                                                                         << true;

    const QString aaron = QStringLiteral("aaron|");
    QTest::newRow("alternation of names up to the box's length")
        << aaron.repeated(SearchBounds::maxPositions / aaron.size()) + "boaz" << true;
    QTest::newRow("literal text of the box's length")
        << QString(SearchBounds::maxPositions, 'a') << true;
    QTest::newRow("one character more") << QString(SearchBounds::maxPositions + 1, 'a') << false;
    QTest::newRow("counted repetitions written out up to the box's length")
        << "(?:a{1024}){31}|boaz" << true;
    QTest::newRow("written out past it") << "(?:a{1024}){32}|boaz" << false;
    QTest::newRow("count above 1024") << "a{1025}" << false;
    QTest::newRow("huge count") << "a{99999999999}" << false;
    QTest::newRow("maximum below minimum") << "a{3,2}" << false;

    const int depth = SearchBounds::maxGroupDepth;
    QTest::newRow("groups nested to the limit")
        << QString("(").repeated(depth) + "boaz" + QString(")").repeated(depth) << true;
    QTest::newRow("unclosed groups to the limit") << QString("(").repeated(depth) << true;
    QTest::newRow("groups nested past it") << QString("(").repeated(depth + 1) << false;
    QTest::newRow("non-capturing groups nested past it")
        << QString("(?:").repeated(depth + 1) << false;
    QTest::newRow("12000 open groups") << QString(12000, '(') << false;
    QTest::newRow("escaped parentheses are no groups") << QString("\\(").repeated(1000) << true;
    QTest::newRow("parentheses in sets are no groups") << QString("[(]").repeated(1000) << true;
    QTest::newRow("] first in a set is a member") << QString("[](]").repeated(1000) << true;
    QTest::newRow("] first in a negated set is a member")
        << QString("[^](]").repeated(1000) << true;
    QTest::newRow("groups closed again stay shallow") << QString("(a)").repeated(1000) << true;

    const int lookaheads = SearchBounds::maxLookaheadDepth;
    QTest::newRow("unclosed look-aheads to the limit")
        << QString("(?=").repeated(lookaheads) << true;
    QTest::newRow("look-aheads past it") << QString("(?=").repeated(lookaheads + 1) << false;
    QTest::newRow("negative look-aheads past it")
        << QString("(?!").repeated(lookaheads + 1) << false;
    QTest::newRow("30 look-aheads") << QString("(?=").repeated(30) << false;
    QTest::newRow("look-aheads one after another") << QString("(?=a)").repeated(50) << true;

    // Loops in a row link each to all before it: 1 + 2 + ... + 140 = 9870 transitions.
    QTest::newRow("141 letter loops in a row") << QString("a*").repeated(141) << true;
    QTest::newRow("142 letter loops in a row") << QString("a*").repeated(142) << false;
    QTest::newRow("1000 letter loops") << QString("a*").repeated(1000) << false;
    QTest::newRow("1000 optional letters") << QString("a?").repeated(1000) << false;
    QTest::newRow("2000 wildcard loops") << QString(".*").repeated(2000) << false;
    // 1 + 2 + ... + 5 = 15 transitions into wildcards; six loops make 21.
    QTest::newRow("six wildcard loops in a row") << "(.*){6}z" << true;
    QTest::newRow("seven wildcard loops in a row") << "(.*){7}z" << false;
    QTest::newRow("ten wildcard loops") << "(.*){10}z" << false;
    QTest::newRow("a thousand wildcard loops") << "(.*){1000}" << false;
    QTest::newRow("loop over many wildcards") << "(.|.|.|.|.|.|.)*z" << false;
    QTest::newRow("wildcard loops in separate alternatives") << "(.*z|.*z|.*z|.*z|.*z|.*z)"
                                                          << true;
    QTest::newRow("nested counts") << "(a{1000}){1000}" << false;
    QTest::newRow("nested counts, three deep") << "((a{1000}){1000}){100}" << false;
}

void SearchExpressionTest::bounds()
{
    QFETCH(QString, text);
    QFETCH(bool, within);

    QCOMPARE(isWithinSearchBounds(text), within);
}

QTEST_GUILESS_MAIN(SearchExpressionTest)
#include "tst_searchexpression.moc"
