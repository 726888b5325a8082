// The bounds of the word search's expressions, counted on the text before it is built.
#include "searchexpression.h"

#include <QRandomGenerator>
#include <QRegExp>
#include <QTest>

// Checks that isWithinSearchBounds accepts an expression text exactly when it is valid and its
// measured size stays under the limits in SearchBounds. The size is counted from the text itself,
// before QRegExp builds anything. bounds_data pairs each text with the expected answer, and bounds
// compares that answer with the function's result. The rows probe each limit on both sides:
// positions, group depth, look-ahead depth and total, transitions between loops, and back
// references. syntaxFaults checks that texts refused for their syntax are the same ones QRegExp
// calls invalid. shortTextsAreRefusedOnlyWhereInvalid draws random short texts and checks that any
// refusal among them is one that QRegExp also rejects.
class SearchExpressionTest : public QObject
{
    Q_OBJECT

private slots:
    void bounds_data();
    void bounds();
    void syntaxFaults_data();
    void syntaxFaults();
    void shortTextsAreRefusedOnlyWhereInvalid();
};

void SearchExpressionTest::bounds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("within");

    // Each row's name is its text in quotes, so the empty text still gets a visible, distinct row
    // name.
    for (const char *text : {"", "a", "^ab", "ab$", "abel \\(son", "[Ca]leb", "\\[ca\\]",
                             "^(a|e)[a-z]+el$", "(\\w+) \\1", "\\bjoh?n\\b", "colou?r|gr[ae]y",
                             ".*z", "a.*b.*c", "^b(a|e)?th?[- ]?(s|sh)?e?(m|b)?a?", "[aeiou]{3}",
                             ".{0,300}z", "(?=.*a)(?=.*e)(?=.*i)(?=.*o)(?=.*u)", "x{1,1000}", "a{1024}", "(ab*){100}",
                             "(.)(.)\\2\\1"})
        QTest::newRow(qPrintable('"' + QString::fromLatin1(text) + '"')) << QString::fromLatin1(text)
                                                                         << true;

    const QString aaron = QStringLiteral("aaron|");
    QTest::newRow("alternation of names up to the box's length")
        << aaron.repeated(SearchBounds::maxPositions / aaron.size()) + "boaz" << true;
    QTest::newRow("literal text of the box's length")
        << QString(SearchBounds::maxPositions, 'a') << true;
    // One character past the literal row is enough to be refused, so the literal row sits exactly
    // on the limit.
    QTest::newRow("one character more") << QString(SearchBounds::maxPositions + 1, 'a') << false;
    QTest::newRow("counted repetitions written out up to the box's length")
        << "(?:a{1024}){31}|boaz" << true;
    // Counts multiply the positions of their piece: 32 copies of 1024 is one copy more than the 31
    // accepted above.
    QTest::newRow("written out past it") << "(?:a{1024}){32}|boaz" << false;

    const int depth = SearchBounds::maxGroupDepth;
    QTest::newRow("groups nested to the limit")
        << QString("(").repeated(depth) + "boaz" + QString(")").repeated(depth) << true;
    QTest::newRow("groups nested past it")
        << QString("(").repeated(depth + 1) + QString(")").repeated(depth + 1) << false;
    QTest::newRow("non-capturing groups nested past it")
        << QString("(?:").repeated(depth + 1) + QString(")").repeated(depth + 1) << false;
    // The groups are never closed, so the depth grows with every one of the 12000 characters.
    QTest::newRow("12000 open groups") << QString(12000, '(') << false;
    // Depth counting must skip escaped parentheses, or these 1000 escapes would count as 1000
    // nested groups.
    QTest::newRow("escaped parentheses are no groups") << QString("\\(").repeated(1000) << true;
    QTest::newRow("parentheses in sets are no groups") << QString("[(]").repeated(1000) << true;
    // A ] right after [ or [^ is a member of the set, not its end, so the ( that follows still
    // lies inside the set.
    QTest::newRow("] first in a set is a member") << QString("[](]").repeated(1000) << true;
    QTest::newRow("] first in a negated set is a member")
        << QString("[^](]").repeated(1000) << true;
    // Depth is the current nesting, not the number of groups, so 1000 closed groups stay at depth
    // 1.
    QTest::newRow("groups closed again stay shallow") << QString("(a)").repeated(1000) << true;

    const int lookaheads = SearchBounds::maxLookaheadDepth;
    QTest::newRow("look-aheads nested to the limit")
        << QString("(?=").repeated(lookaheads) + "a" + QString(")").repeated(lookaheads) << true;
    QTest::newRow("look-aheads nested past it")
        << QString("(?=").repeated(lookaheads + 1) + "a" + QString(")").repeated(lookaheads + 1)
        << false;
    QTest::newRow("negative look-aheads nested past it")
        << QString("(?!").repeated(lookaheads + 1) + "a" + QString(")").repeated(lookaheads + 1)
        << false;
    // The thirty look-aheads are never closed, so they nest thirty deep.
    QTest::newRow("30 look-aheads") << QString("(?=").repeated(30) << false;
    const QString fourLookaheads = QStringLiteral("(?=(?=a)(?=b)(?=c))");
    // Each copy holds four look-aheads, one outer and three inner; four copies make 16 and are
    // accepted, while the next row's one more is refused.
    QTest::newRow("sixteen look-aheads") << fourLookaheads.repeated(4) << true;
    QTest::newRow("seventeen look-aheads") << fourLookaheads.repeated(4) + "(?=d)" << false;
    // A count copies the look-aheads of its piece: 4 x 5 = 20, past the 16 accepted above.
    QTest::newRow("look-aheads counted") << "(?=(?=a)(?=b)(?=c)){5}" << false;
    // 13 inner look-aheads in each of 13 copies of the outer one, plus the outer ones, make 13 x
    // 14 = 182.
    QTest::newRow("look-aheads in counted look-aheads") << "(?=(?=a){13}){13}" << false;
    QTest::newRow("counted look-aheads in an open group") << "((?=(?=(?=.*z)){1000})" << false;

    // Loops in a row link each to all before it: 1 + 2 + ... + 140 = 9870 transitions.
    QTest::newRow("141 letter loops in a row") << QString("a*").repeated(141) << true;
    // One more loop adds 141 transitions: 9870 + 141 = 10011, which is refused.
    QTest::newRow("142 letter loops in a row") << QString("a*").repeated(142) << false;
    QTest::newRow("1000 letter loops") << QString("a*").repeated(1000) << false;
    QTest::newRow("1000 optional letters") << QString("a?").repeated(1000) << false;
    QTest::newRow("2000 wildcard loops") << QString(".*").repeated(2000) << false;
    // 1 + 2 + 3 = 6 transitions into wildcards; five loops make 10.
    QTest::newRow("four wildcard loops in a row") << "(.*){4}z" << true;
    QTest::newRow("five wildcard loops in a row") << "(.*){5}z" << false;
    QTest::newRow("ten wildcard loops") << "(.*){10}z" << false;
    QTest::newRow("a thousand wildcard loops") << "(.*){1000}" << false;
    // A loop links each of its ends to each of its starts: 3 x 3 - 3 = 6; 4 x 4 - 4 = 12.
    QTest::newRow("loop over three wildcards") << "(.|.|.)*z" << true;
    QTest::newRow("loop over four wildcards") << "(.|.|.|.)*z" << false;
    // Each alternative holds a single wildcard loop, and the alternatives are not in a row, so no
    // chain of loops forms.
    QTest::newRow("wildcard loops in separate alternatives") << "(.*z|.*z|.*z|.*z|.*z|.*z)"
                                                          << true;
    // The group may match nothing, so every one of the six back references can be passed over, and
    // they link like loops in a row.
    QTest::newRow("back references in a row, each maybe empty") << "(.?)\\1{6}z" << false;
    QTest::newRow("100 back references") << "(a)(?:\\1b){100}" << true;
    // Back references inside a count are counted per copy, so 101 copies step past the 100
    // accepted.
    QTest::newRow("101 back references") << "(a)(?:\\1b){101}" << false;
    // 1000 copies of a 1000-position piece make a million positions.
    QTest::newRow("nested counts") << "(a{1000}){1000}" << false;

    // Faults after which QRegExp goes on to build far more than the text says.
    QTest::newRow("malformed count, then a counted group") << "(.{335]{(){1000" << false;
    QTest::newRow("unclosed counts, nested") << "((a{1000b){1000b" << false;

    // Past these limits of its own QRegExp reads memory it never wrote, or leaks.
    QTest::newRow("back reference past 14") << "(a)\\15" << false;
    QTest::newRow("back reference far past 14") << "a{1000}\\22222" << false;
    // Two look-aheads per copy over 7 copies make 14.
    QTest::newRow("look-aheads of one expression past 13") << "((?!a)(?!b)){7}" << false;
    // Seven look-aheads per copy, counted twice, again make 14.
    QTest::newRow("look-aheads of alternatives past 13")
        << "((?=a)|(?=b)|(?=c)|(?=d)|(?=e)|(?=f)|(?=g)){2}" << false;
    QTest::newRow("nested counts, three deep") << "((a{1000}){1000}){100}" << false;
    QTest::newRow("a count of 0 still builds its piece") << "(a{1000}){0}b" << true;
    // Although the inner count is 0, each of the 100 copies still builds its 1000 positions, so
    // the whole comes to 100000.
    QTest::newRow("copies of pieces counted 0") << "((a{1000}){0}){100}" << false;
}

void SearchExpressionTest::bounds()
{
    QFETCH(QString, text);
    QFETCH(bool, within);

    QCOMPARE(isWithinSearchBounds(text), within);
}

// Texts refused for their syntax are those QRegExp calls invalid; near misses stay searchable.
void SearchExpressionTest::syntaxFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    for (const char *text : {"(", "(ab", "((a)", "(?=a", "[", "[ab", "[]", "[^]", "a\\", ")",
                             "a)", "(a))", "(?", "(?a)", "*a", "(*a)", "(?:*a)", "a|*b", "a**",
                             "a+?", "a{2}{3}", "a{2}*", "{2}", "{", "a{", "a{2", "a{2,", "a{b",
                             "a{ 2}", "a{2,3,4}", "a{-1}", "a{3,2}", "a{1025}", "a{99999999999}",
                             "a{1000b"})
        QTest::newRow(text) << QString::fromLatin1(text) << false;
    for (const char *text : {"^*", "\\b*", "$?", "(?=a)*", "(?!a)+", "()*", "(?:)*", "\\1*",
                             "a{}", "a{,}", "a{,2}", "a{0}", "a{1024}", "|", "a|", "(|)", "[]a]",
                             "[^]a]", "[{]", "\\{", "[a\\]]", "[a-]", "(a)\\14", "\\01",
                             "(?=a){13}", "(?=(?=a){13})(?=b)"})
        QTest::newRow(text) << QString::fromLatin1(text) << true;
}

void SearchExpressionTest::syntaxFaults()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);

    // Checking QRegExp's own verdict keeps the table honest: every expected value must match
    // QRegExp before it can be held against isWithinSearchBounds.
    QCOMPARE(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp).isValid(), valid);
    QCOMPARE(isWithinSearchBounds(text), valid);
}

// Eight characters without digits (so without counts and back references) reach no limit: a
// refusal there must be for a fault of syntax.
void SearchExpressionTest::shortTextsAreRefusedOnlyWhereInvalid()
{
    // The alphabet has no digits; backslash followed by w, b or B gives the escapes a chance to
    // appear.
    const QString alphabet = QStringLiteral("ab.()[]{},\\^$*+?|:=!-wbB");
    // A fixed seed yields the same 20000 texts on every run, so any failure can be reproduced from
    // its printed text.
    QRandomGenerator random(20261216);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Lengths run from 1 to 8, since bounded(8) returns 0 to 7.
        for (int length = 1 + random.bounded(8); length > 0; --length)
            text += alphabet.at(random.bounded(alphabet.size()));
        // Only refusals are checked here; a text that is accepted passes this test whatever
        // QRegExp says of it.
        if (!isWithinSearchBounds(text))
            QVERIFY2(!QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp).isValid(),
                     qPrintable(text + " is valid, but refused"));
    }
}

QTEST_GUILESS_MAIN(SearchExpressionTest)
#include "tst_searchexpression.moc"
