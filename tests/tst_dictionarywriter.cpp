// The dictionary generator's writer (tools/dictionaries/writer.py), read back with the
// program's reader: a fixture file that CTest has the writer make before this test runs.
#include "bookreader.h"
#include "korvelelement.h"

#include <QFile>
#include <QObject>
#include <QTest>

// Reads the fixture once in initTestCase and keeps both its raw bytes and the parsed books for
// every check that follows.
class TestDictionaryWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileIsFramedAsQCompressFramesIt();
    void documentHasTheProgramsLayout();
    void valuesReadBackAsWritten_data();
    void valuesReadBackAsWritten();

private:
    // The fixture exactly as on disk, still compressed; the framing and layout checks both start
    // from these bytes.
    QByteArray m_file;
    // Filled by readBookFile, which is passed this test object as its owner argument.
    QList<KorvelElement *> m_books;
};

void TestDictionaryWriter::initTestCase()
{
    // If the variable is unset or names no readable file, open fails and QVERIFY2 stops the whole
    // test case, printing the path it tried.
    const QString path = qEnvironmentVariable("TAVOREN_WRITER_FIXTURE");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    m_file = file.readAll();
    // readBookFile returns the book's name and appends the books to m_books; exactly one book must
    // come back.
    QCOMPARE(readBookFile(path, this, m_books), QStringLiteral("Fixture's Book"));
    QCOMPARE(m_books.size(), 1);
}

void TestDictionaryWriter::fileIsFramedAsQCompressFramesIt()
{
    // qUncompress expects a 4-byte big-endian length followed by a zlib stream; an empty result
    // means the bytes did not decode.
    const QByteArray xml = qUncompress(m_file);
    QVERIFY(!xml.isEmpty());
    // The length prefix rebuilt by hand, most significant byte first: bytes 00 00 01 2C give 300.
    // Each byte goes through quint8 before widening, so a char with its high bit set is not
    // sign-extended before the shift.
    const quint32 length = (quint32(quint8(m_file.at(0))) << 24)
                           | (quint32(quint8(m_file.at(1))) << 16)
                           | (quint32(quint8(m_file.at(2))) << 8) | quint32(quint8(m_file.at(3)));
    // The prefix must equal the uncompressed size exactly, as qCompress itself writes it.
    QCOMPARE(length, quint32(xml.size()));
    // The two bytes after the prefix must match exactly, so the writer's stream header is pinned
    // and not only its decodability.
    QCOMPARE(m_file.mid(4, 2), QByteArray("\x78\xda"));
}

void TestDictionaryWriter::documentHasTheProgramsLayout()
{
    // The document byte for byte: four spaces per level, self-closing MEANING elements, &, ", <
    // and > escaped but the apostrophe left as is, CR and LF written as &#13; and &#10;, non-ASCII
    // text kept as raw UTF-8, a leading blank kept, and a final newline.
    const QByteArray expected =
        "<?xml version=\"1.0\"?>\n"
        "<BOOK NAME=\"Fixture's Book\">\n"
        "    <CHAPTER NAME=\"A\">\n"
        "        <WORD NAME=\"Tom &amp; &quot;Jerry&quot; &lt;sc&gt;X&lt;/sc&gt;\">\n"
        "            <MEANING TEXT=\"2 &gt; 1 &amp; &quot;so&quot; it's\"/>\n"
        "            <MEANING TEXT=\" begins with a blank\"/>\n"
        "        </WORD>\n"
        "        <WORD NAME=\"Aleph \xd7\x90\">\n"
        "            <MEANING TEXT=\"line one&#13;&#10;line two&#13;&#10;line three\"/>\n"
        "            <MEANING TEXT=\"\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x94 d\xc4\x81" "b "
        "\xc3\xa9\"/>\n"
        "        </WORD>\n"
        "    </CHAPTER>\n"
        "    <CHAPTER NAME=\"1000 God\">\n"
        "        <WORD NAME=\"1001 Grace\">\n"
        "            <MEANING TEXT=\"Eph 2:8&#13;&#10;2:8 For by grace are ye saved\"/>\n"
        "        </WORD>\n"
        "    </CHAPTER>\n"
        "</BOOK>\n";
    QCOMPARE(qUncompress(m_file), expected);
}

// Each row picks a word by chapter and word index and gives the unescaped values the reader must
// return for it.
void TestDictionaryWriter::valuesReadBackAsWritten_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("meanings");

    QTest::newRow("the four entities and a markup pair in a name")
        << 0 << 0 << QStringLiteral("Tom & \"Jerry\" <sc>X</sc>")
        << QStringList{QStringLiteral("2 > 1 & \"so\" it's"),
                       QStringLiteral(" begins with a blank")};
    QTest::newRow("line breaks and letters beyond ASCII")
        << 0 << 1 << QString::fromUtf8("Aleph \xd7\x90")
        << QStringList{QStringLiteral("line one\r\nline two\r\nline three"),
                       QString::fromUtf8("\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x94 "
                                         "d\xc4\x81" "b \xc3\xa9")};
    // Chapter 1, word 0; its CRLF comes back from the &#13;&#10; in the attribute.
    QTest::newRow("a numbered theme") << 1 << 0 << QStringLiteral("1001 Grace")
                                      << QStringList{QStringLiteral(
                                             "Eph 2:8\r\n2:8 For by grace are ye saved")};
}

void TestDictionaryWriter::valuesReadBackAsWritten()
{
    QFETCH(int, chapter);
    QFETCH(int, word);
    QFETCH(QString, name);
    QFETCH(QStringList, meanings);

    // Walks first book, then the row's chapter, then the row's word.
    const KorvelElement *element = m_books.at(0)->child(chapter)->child(word);
    QCOMPARE(element->name(), name);
    QStringList read;
    // Every meaning is collected in order, so an extra or a missing meaning fails the comparison
    // too, not only changed text.
    for (int i = 0; i < element->meaningCount(); ++i)
        read.append(element->meaning(i));
    QCOMPARE(read, meanings);
}

// Runs under a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TestDictionaryWriter)
#include "tst_dictionarywriter.moc"
