// The book reader against a table of files and the trees they give, and against a plain
// reading (plainRead below: decode with QString::fromUtf8, parse the QString) on inputs where
// feeding the XML reader bytes instead of a decoded QString could make a difference.
#include "bookreader.h"
#include "bookreader_p.h"
#include "korvelelement.h"
#include "plainreader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <random>

namespace {

// These are the warnings qUncompress emits for a short or damaged container and for a stream zlib
// rejects. Rows that expect them register them with QTest::ignoreMessage, which also fails the
// test if a registered warning never comes.
const char corrupted[] = "qUncompress: Input data is corrupted";
const char zDataError[] = "qUncompress: Z_DATA_ERROR: Input data is corrupted";

// The straightforward reading, step by step, as the reference.
QString plainRead(const QByteArray &fileBytes, QObject *owner, QList<KorvelElement *> &books)
{
    // qUncompress gets the whole file, so its own warnings and refusals apply. Its output goes to
    // readPlainly with no size limit.
    return readPlainly(qUncompress(fileBytes), owner, books);
}

// The elements' names and attributes in document order, and the error at the end.
QString tokens(QXmlStreamReader &reader)
{
    QStringList tokens;
    // Each start element adds name=NAME+TEXT, and the error code goes at the end. Two readings
    // therefore differ when their elements, their attributes or their kind of failure differ. For
    // example, <BOOK NAME="b"/> gives "BOOK=b error 0".
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isStartElement()) {
            tokens << reader.name().toString() + QLatin1Char('=')
                          + reader.attributes().value(QStringLiteral("NAME")).toString()
                          + reader.attributes().value(QStringLiteral("TEXT")).toString();
        }
        reader.readNext();
    }
    return tokens.join(QLatin1Char('|')) + QStringLiteral(" error %1").arg(reader.error());
}

int textLength(const QByteArray &document)
{
    // Counts the bytes before the first zero byte, or the whole array when it has none.
    return int(qstrnlen(document.constData(), uint(document.size())));
}

// What the reader would give if it were handed the bytes without the checks that send
// some of them the QString way.
QString naiveByteTokens(const QByteArray &document)
{
    // Given a QByteArray, QXmlStreamReader detects the encoding itself from a byte order mark or
    // an encoding declaration. referenceTokens instead always decodes as UTF-8, with U+FFFD for
    // invalid bytes.
    QXmlStreamReader reader(document.left(textLength(document)));
    return tokens(reader);
}

QString referenceTokens(const QByteArray &document)
{
    QXmlStreamReader reader(QString::fromUtf8(document.constData(), textLength(document)));
    return tokens(reader);
}

// "B:book|C:chapter|W:word|M:meaning" for the books from `from` on, depth first. Strict
// also tells a null text ("~") from an empty one (":").
void describeElement(const KorvelElement *element, int depth, bool strict, QStringList &parts)
{
    // Only in strict mode is a null value written "~"; an empty one, and any value when not
    // strict, gets ":".
    const auto text = [&](QChar kind, const QString &value) {
        parts << QString(kind) + QLatin1String(strict && value.isNull() ? "~" : ":") + value;
    };
    // The kind letter comes from depth: 0 gives B, 1 gives C, 2 gives W, and anything deeper gives
    // "?".
    text(QLatin1String("BCW?").at(qMin(depth, 3)), element->name());
    for (int i = 0; i < element->meaningCount(); ++i)
        text(QLatin1Char('M'), element->meaning(i));
    for (int i = 0; i < element->childCount(); ++i)
        describeElement(element->child(i), depth + 1, strict, parts);
}

QString describe(const QList<KorvelElement *> &books, int from = 0, bool strict = false)
{
    QStringList parts;
    // from skips earlier entries, so a test can leave books it placed before the call out of the
    // description.
    for (int i = from; i < books.size(); ++i)
        describeElement(books.at(i), 0, strict, parts);
    return parts.join(QLatin1Char('|'));
}

int countElements(const KorvelElement *element, const QObject *owner, bool &ownedRight)
{
    // Each element must be a direct Qt child of owner with no Qt children of its own, because the
    // tree is held by addChild links, not by QObject parents.
    ownedRight = ownedRight && element->parent() == owner && element->QObject::children().isEmpty();
    int count = 1;
    for (int i = 0; i < element->childCount(); ++i)
        count += countElements(element->child(i), owner, ownedRight);
    return count;
}

// Every element reached from the books has the owner as Qt parent, and the owner has no
// other children: nothing was created that the tree does not hold.
bool ownedExactly(const QObject &owner, const QList<KorvelElement *> &books)
{
    bool ownedRight = true;
    int count = 0;
    for (const KorvelElement *book : books)
        count += countElements(book, &owner, ownedRight);
    // The count catches elements parented to owner but never linked into a book; ownedRight
    // catches elements parented anywhere else.
    return ownedRight && count == owner.children().size();
}

QByteArray withLengthField(QByteArray file, quint32 length)
{
    // Writes the four-byte big-endian length that qCompress puts before the stream; for example, 3
    // gives bytes 00 00 00 03. The file must already have at least four bytes.
    file[0] = char(length >> 24);
    file[1] = char(length >> 16);
    file[2] = char(length >> 8);
    file[3] = char(length);
    return file;
}

// Writes a qCompress frame by hand, with one fixed-Huffman deflate block, so that a stream
// of a gigabyte takes a few megabytes and no compression time: runs of a byte become
// matches of 258 bytes at distance 1.
class RunLengthFrame
{
public:
    void literals(const QByteArray &bytes)
    {
        for (char byte : bytes)
            literal(uchar(byte));
    }

    void repeatLast(qint64 count)
    {
        // A distance-1 match copies the byte just before it, so at least one byte must already be
        // in the stream.
        Q_ASSERT(m_size > 0);
        // Whole matches of 258 cover most of the run, and the rest goes out as literals. For
        // example, a count of 1000 gives 3 matches covering 774 bytes, plus 226 literals.
        const quint64 full = quint64(count) / 258;
        for (quint64 i = 0; i < full; ++i) {
            code(0xC5, 8); // length 258 (symbol 285)
            code(0, 5);    // distance 1
        }
        const quint64 k = full * 258;
        // Adler-32 of k copies of the last byte, in closed form.
        m_b = (m_b + (k % 65521) * m_a + (quint64(m_last) * ((k * (k + 1) / 2) % 65521))) % 65521;
        m_a = (m_a + (k % 65521) * m_last) % 65521;
        m_size += k;
        for (qint64 i = qint64(k); i < count; ++i)
            literal(m_last);
    }

    QByteArray frame(quint32 lengthField)
    {
        // Writes symbol 256, whose fixed code is seven zero bits. The last partial byte is then
        // padded with zero bits.
        code(0, 7); // end of block
        if (m_bitCount > 0)
            m_bytes.append(char(m_bitBuffer & 0xFF));
        QByteArray file;
        file.reserve(m_bytes.size() + 10);
        // The length field is written apart from the real size, so a test can state a length that
        // does not match the stream.
        file.append(4, '\0');
        file = withLengthField(file, lengthField);
        // Appends the two-byte zlib header, then the raw deflate bits, then the Adler-32 checksum
        // with its most significant byte first.
        file.append(char(0x78));
        file.append(char(0x9C));
        file.append(m_bytes);
        const quint32 adler = quint32(m_b << 16 | m_a);
        for (int shift = 24; shift >= 0; shift -= 8)
            file.append(char(adler >> shift));
        return file;
    }

    // Returns the inflated length so far, cut to 32 bits as the length field is.
    quint32 size() const { return quint32(m_size); }

    RunLengthFrame()
    {
        // The block header bits come before any data: final-block flag 1 and block type 1 for
        // fixed Huffman codes, packed from the lowest bit up.
        bits(1, 1); // the last block
        bits(1, 2); // fixed Huffman codes
    }

private:
    void literal(uchar byte)
    {
        // Bytes 0 to 143 take 8-bit codes from 0x30, and the rest take 9-bit codes from 0x190. For
        // example, 'a' (97) becomes 0x91 in 8 bits, and 0xE9 becomes 0x1E9 in 9 bits.
        if (byte < 144)
            code(0x30 + byte, 8);
        else
            code(0x190 + (byte - 144), 9);
        // The checksum is updated as each byte goes out, so frame() needs no copy of the inflated
        // data.
        m_a = (m_a + byte) % 65521;
        m_b = (m_b + m_a) % 65521;
        m_last = byte;
        ++m_size;
    }

    void bits(quint32 value, int count)
    {
        // Bits fill each output byte from its lowest bit up. Whole bytes leave the buffer at once,
        // so fewer than 8 bits remain between calls.
        m_bitBuffer |= quint64(value) << m_bitCount;
        m_bitCount += count;
        while (m_bitCount >= 8) {
            m_bytes.append(char(m_bitBuffer & 0xFF));
            m_bitBuffer >>= 8;
            m_bitCount -= 8;
        }
    }

    // Huffman codes go into the stream from their most significant bit.
    void code(quint32 value, int length)
    {
        // Reverses the code's bits, because bits() writes the lowest bit first: value 0b110 of
        // length 3 goes out as 0b011.
        quint32 reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((value >> i) & 1) << (length - 1 - i);
        bits(reversed, length);
    }

    // Holds the finished output bytes; the bit buffer holds the fewer than 8 bits not yet written.
    QByteArray m_bytes;
    quint64 m_bitBuffer = 0;
    int m_bitCount = 0;
    // The running Adler-32 sums and the last byte, which repeatLast repeats; m_size counts
    // inflated bytes.
    quint64 m_a = 1;
    quint64 m_b = 0;
    uchar m_last = 0;
    quint64 m_size = 0;
};

// One book with a chapter, a word and two meanings, whose tree several rows compare against.
const QByteArray simpleBook = "<?xml version=\"1.0\"?>\n"
                              "<BOOK NAME=\"Book\">\n"
                              "    <CHAPTER NAME=\"A\">\n"
                              "        <WORD NAME=\"Aaron\">\n"
                              "            <MEANING TEXT=\"first\"/>\n"
                              "            <MEANING TEXT=\"second\"/>\n"
                              "        </WORD>\n"
                              "    </CHAPTER>\n"
                              "</BOOK>\n";

} // namespace

// Lets a QList<QByteArray> serve as a test data column for the expected warnings.
Q_DECLARE_METATYPE(QList<QByteArray>)

class TestBookReader : public QObject
{
    Q_OBJECT

private slots:
    void runLengthFrame();
    void files_data();
    void files();
    void sameAsPlainReading_data();
    void sameAsPlainReading();
    void sameAsPlainReadingOnRandomDocuments();
    void plainUtf8MatchesFromUtf8();
    void documentSizeLimit_data();
    void documentSizeLimit();
    void inflateBomb();
    void laterFileLeavesEarlierBooks();
    void readBookFileMissing();
    void readBookFileReal();
    void readBookFileTooLarge();
    void readBookFileEndless();
};

void TestBookReader::runLengthFrame()
{
    RunLengthFrame frame;
    frame.literals("ab\xe9");
    frame.repeatLast(1000);
    frame.literals("<z>");
    frame.repeatLast(3);
    // 1000 more copies of the final \xe9 make 1001 of it. Three more '>' after "<z>" make four,
    // and since 3 is under 258, that run goes out as literals only.
    const QByteArray expected = "ab" + QByteArray(1001, '\xe9') + "<z>>>>";
    QCOMPARE(frame.size(), quint32(expected.size()));
    // The length field is the true size, so qUncompress must return exactly the expected bytes.
    QCOMPARE(qUncompress(frame.frame(frame.size())), expected);
}

void TestBookReader::files_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QList<QByteArray>>("warnings");
    QTest::addColumn<bool>("asPlain"); // false where the reader deliberately differs
    QTest::addColumn<QList<QByteArray>>("plainWarnings");

    const QList<QByteArray> none;
    const auto row = [&](const char *name, const QByteArray &document, const QString &tree,
                         const QString &result) {
        // Rows made by row compress at qCompress's default level and expect no warning and the
        // same reading from both readers.
        QTest::newRow(name) << qCompress(document) << tree << result << none << true << none;
    };

    row("one book, chapter, word and two meanings", simpleBook,
        "B:Book|C:A|W:Aaron|M:first|M:second", "Book");
    row("references and CR LF",
        "<BOOK NAME=\"&quot;Q&quot; &amp; A\"><CHAPTER NAME=\"&lt;c&gt;\">"
        "<WORD NAME=\"&lt;sc&gt;Lord&lt;/sc&gt;\">"
        "<MEANING TEXT=\"line one&#13;&#10;line two\"/><MEANING TEXT=\" it's\"/>"
        "</WORD></CHAPTER></BOOK>\n",
        "B:\"Q\" & A|C:<c>|W:<sc>Lord</sc>|M:line one\r\nline two|M: it's", "\"Q\" & A");
    row("non-ASCII UTF-8",
        "<BOOK NAME=\"\xe2\x80\x9c" "Ab\xc4\x81" "\xe2\x80\x9d\"><CHAPTER NAME=\"\xc3\xa9\">"
        "<WORD NAME=\"x\xf0\x9f\x98\x80\"><MEANING TEXT=\"a\xe2\x80\x94" "b\"/>"
        "</WORD></CHAPTER></BOOK>",
        QString::fromUtf8("B:\xe2\x80\x9c" "Ab\xc4\x81" "\xe2\x80\x9d|C:\xc3\xa9"
                          "|W:x\xf0\x9f\x98\x80"
                          "|M:a\xe2\x80\x94" "b"),
        QString::fromUtf8("\xe2\x80\x9c" "Ab\xc4\x81" "\xe2\x80\x9d"));
    // The XML reader turns literal tabs and line breaks in attribute values into spaces, and a CR
    // LF becomes one space.
    row("literal line breaks and tabs in a value read as blanks",
        "<BOOK NAME=\"a\tb\nc\r\nd\"/>", "B:a b c d", "a b c d");
    // The document is never closed, so the reading ends in an error and the result is empty, yet
    // the elements read so far are kept.
    row("broken off after a WORD",
        "<BOOK NAME=\"b\"><CHAPTER NAME=\"c\"><WORD NAME=\"w1\"/><WORD NAME=\"w2\">",
        "B:b|C:c|W:w1|W:w2", "");
    row("WORD in BOOK after a CHAPTER's end tag joins that chapter",
        "<BOOK NAME=\"b\"><CHAPTER NAME=\"c\"><WORD NAME=\"in\"/></CHAPTER>"
        "<WORD NAME=\"after\"><MEANING TEXT=\"m\"/></WORD></BOOK>",
        "B:b|C:c|W:in|W:after|M:m", "b");
    row("MEANING before the first WORD is dropped",
        "<BOOK NAME=\"b\"><MEANING TEXT=\"lost\"/><CHAPTER NAME=\"c\"><MEANING TEXT=\"lost\"/>"
        "<WORD NAME=\"w\"><MEANING TEXT=\"kept\"/></WORD></CHAPTER></BOOK>",
        "B:b|C:c|W:w|M:kept", "b");
    row("WORD before the first CHAPTER is dropped with its meanings",
        "<BOOK NAME=\"b\"><WORD NAME=\"lost\"><MEANING TEXT=\"lost\"/></WORD>"
        "<CHAPTER NAME=\"c\"><WORD NAME=\"w\"><MEANING TEXT=\"kept\"/></WORD></CHAPTER></BOOK>",
        "B:b|C:c|W:w|M:kept", "b");
    row("CHAPTER and WORD outside any BOOK are dropped",
        "<ROOT><CHAPTER NAME=\"c\"/><WORD NAME=\"w\"/><MEANING TEXT=\"m\"/>"
        "<BOOK NAME=\"b\"><WORD NAME=\"lost\"/></BOOK></ROOT>",
        "B:b", "b");
    row("other letter case is ignored",
        "<BOOK NAME=\"b\"><Chapter NAME=\"x\"/><CHAPTER NAME=\"c\"><word NAME=\"x\"/>"
        "<WORD NAME=\"w\"><meaning TEXT=\"x\"/><MEANING TEXT=\"m\" text=\"x\"/></WORD>"
        "<book NAME=\"x\"/></CHAPTER></BOOK>",
        "B:b|C:c|W:w|M:m", "b");
    row("attribute names are exact",
        "<BOOK name=\"x\" NAME2=\"x\"><CHAPTER Name=\"x\"><WORD TEXT=\"x\">"
        "<MEANING NAME=\"x\"/><MEANING TEXT=\"\"/></WORD></CHAPTER></BOOK>",
        "B:|C:|W:|M:|M:", "");
    row("missing attributes give empty texts",
        "<BOOK><CHAPTER><WORD><MEANING/></WORD></CHAPTER></BOOK>", "B:|C:|W:|M:", "");
    row("element names compare by local name",
        "<x:BOOK xmlns:x=\"urn:x\" NAME=\"b\"><x:CHAPTER x:NAME=\"lost\"/></x:BOOK>",
        "B:b|C:", "b");
    // The inner BOOK becomes the current book, so c3, after its end tag, still joins it. The name
    // returned is that of the last BOOK begun.
    row("a BOOK inside a BOOK: two books, the second one's name",
        "<BOOK NAME=\"one\"><CHAPTER NAME=\"c1\"/><BOOK NAME=\"two\"><WORD NAME=\"w\"/>"
        "<CHAPTER NAME=\"c2\"/></BOOK><CHAPTER NAME=\"c3\"/></BOOK>",
        "B:one|C:c1|W:w|B:two|C:c2|C:c3", "two");
    // The second document element is an error before its start tag is reported.
    row("two BOOKs side by side: one book, an error",
        "<BOOK NAME=\"one\"></BOOK><BOOK NAME=\"two\"></BOOK>", "B:one", "");
    row("a mismatched end tag keeps what came before",
        "<BOOK NAME=\"b\"><CHAPTER NAME=\"c\"></BOOK><CHAPTER NAME=\"lost\"/>", "B:b|C:c", "");
    row("no BOOK", "<?xml version=\"1.0\"?>\n<CHAPTER NAME=\"c\"><WORD NAME=\"w\"/></CHAPTER>",
        "", "");
    row("not XML", "just text", "", "");
    // Reading stops at the first zero byte. After the document it hides the garbage, inside the
    // document it cuts it short, and as the first byte it leaves nothing.
    row("zero byte after the document",
        QByteArray("<BOOK NAME=\"b\"/>\n\0<garbage", 27), "B:b", "b");
    row("zero byte inside the document",
        QByteArray("<BOOK NAME=\"b\"><CHAPTER NAME=\"c\"/>\0</BOOK>", 42), "B:b|C:c", "");
    row("zero byte first", QByteArray("\0<BOOK NAME=\"b\"/>", 17), "", "");
    row("declared encoding UTF-8",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><BOOK NAME=\"\xc3\xa9\"/>",
        QString::fromUtf8("B:\xc3\xa9"), QString::fromUtf8("\xc3\xa9"));
    row("invalid UTF-8 becomes U+FFFD",
        "<BOOK NAME=\"a\xff" "b\xc0\xaf\"/>",
        QStringLiteral("B:a\uFFFDb\uFFFD\uFFFD"), QStringLiteral("a\uFFFDb\uFFFD\uFFFD"));
    row("\"<!DOCTYPE\" as text is no declaration",
        "<BOOK NAME=\"&lt;!DOCTYPE x&gt;!\"/>", "B:<!DOCTYPE x>!", "<!DOCTYPE x>!");

    // The container.
    const QList<QByteArray> corrupt{corrupted};
    const QList<QByteArray> zCorrupt{zDataError};
    const QByteArray simpleFile = qCompress(simpleBook);
    // Flipping bits in the middle byte damages the deflate data, so zlib reports a data error.
    QByteArray damaged = simpleFile;
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x5A);
    // Containers too short for their stated content expect the corrupted warning from both
    // readers.
    QTest::newRow("empty file") << QByteArray() << "" << "" << corrupt << true << corrupt;
    QTest::newRow("three bytes") << QByteArray("\0\0\x01", 3) << "" << "" << corrupt << true
                                 << corrupt;
    QTest::newRow("four non-zero bytes") << QByteArray("\0\0\0\x05", 4) << "" << "" << corrupt
                                         << true << corrupt;
    QTest::newRow("qCompress of an empty document") << qCompress(QByteArray()) << "" << ""
                                                    << none << true << none;
    // A zero length with a valid empty stream reads as nothing, without a warning.
    QTest::newRow("length 0 and a stream of nothing")
        << QByteArray::fromHex("00000000789c030000000001") << "" << "" << none << true << none;
    QTest::newRow("five zero bytes") << QByteArray(5, '\0') << "" << "" << zCorrupt << true
                                     << zCorrupt;
    QTest::newRow("damaged stream") << damaged << "" << "" << zCorrupt << true << zCorrupt;
    QTest::newRow("stream cut short") << simpleFile.left(simpleFile.size() - 5) << "" << ""
                                      << zCorrupt << true << zCorrupt;
    // Only the stream is inflated, so the BOOK after it never reaches the XML reader.
    QTest::newRow("trailing bytes after the stream are not read")
        << simpleFile + "<BOOK NAME=\"x\"/>" << "B:Book|C:A|W:Aaron|M:first|M:second" << "Book"
        << none << true << none;
    // A length field of 3, far under the real size, still yields the whole document.
    QTest::newRow("length field short of the document")
        << withLengthField(simpleFile, 3) << "B:Book|C:A|W:Aaron|M:first|M:second" << "Book"
        << none << true << none;
    // qUncompress refuses this itself, with a warning; the reader does not call it.
    QTest::newRow("length field of 4 GB")
        << withLengthField(simpleFile, 0xFFFFFFFFu) << "" << "" << none << true << corrupt;
    // The length field need not be right, as long as it stays within the reader's limit.
    QTest::newRow("length field beyond the document, within the limit")
        << withLengthField(simpleFile, BookReaderInternal::maxDocumentBytes)
        << "B:Book|C:A|W:Aaron|M:first|M:second" << "Book" << none << true
        << none;

    // Deliberate differences from the straightforward reading.
    QTest::newRow("length field over the limit is not inflated")
        << withLengthField(simpleFile, BookReaderInternal::maxDocumentBytes + 1) << "" << ""
        << none << false << none;

    // From here on each row must read differently from the plain reading. The reader gives nothing
    // for a document carrying a document type declaration.
    QTest::newRow("document type declaration")
        << qCompress("<!DOCTYPE BOOK><BOOK NAME=\"b\"/>") << "" << "" << none << false << none;
    QTest::newRow("entity declaration")
        << qCompress("<?xml version=\"1.0\"?>\n<!DOCTYPE BOOK [<!ENTITY a \"aaaaaaaaaa\">]>\n"
                     "<BOOK NAME=\"&a;&a;&a;&a;&a;&a;&a;&a;\"/>")
        << "" << "" << none << false << none;
    QTest::newRow("attribute defaults")
        << qCompress("<!DOCTYPE BOOK [<!ATTLIST MEANING TEXT CDATA \"default\">]>"
                     "<BOOK NAME=\"b\"><CHAPTER><WORD><MEANING/><MEANING/></WORD></CHAPTER></BOOK>")
        << "" << "" << none << false << none;
    // The text "<!DOCTYPE" inside a comment is enough for the reader to give nothing. Escaped as
    // &lt;!DOCTYPE in a value, as in the table row above, it reads normally.
    QTest::newRow("document type declaration inside a comment")
        << qCompress("<BOOK NAME=\"b\"><!-- <!DOCTYPE --></BOOK>") << "" << "" << none << false
        << none;
}

void TestBookReader::files()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, tree);
    QFETCH(QString, result);
    QFETCH(QList<QByteArray>, warnings);
    QFETCH(bool, asPlain);
    QFETCH(QList<QByteArray>, plainWarnings);

    QObject owner;
    QObject firstBooksOwner;
    // This book is already in the list and owned elsewhere. Reading must append after it, without
    // replacing it or giving it children.
    auto *earlier = new KorvelElement(&firstBooksOwner);
    earlier->setName(QStringLiteral("earlier"));
    QList<KorvelElement *> books{earlier};

    // Expected warnings are registered before the call; a registered warning that never comes
    // fails the test.
    for (const QByteArray &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, warning.constData());
    const QString read = readBookData(file, &owner, books);
    QCOMPARE(read, result);
    QCOMPARE(books.first(), earlier);
    QCOMPARE(describe(books, 1), tree);
    QVERIFY(ownedExactly(owner, books.mid(1)));
    QCOMPARE(earlier->childCount(), 0);

    QObject plainOwner;
    QList<KorvelElement *> plainBooks;
    for (const QByteArray &warning : plainWarnings)
        QTest::ignoreMessage(QtWarningMsg, warning.constData());
    const QString plainResult = plainRead(file, &plainOwner, plainBooks);
    if (asPlain) {
        QCOMPARE(read, plainResult);
        // The strict description counts a value that is null in one reading and empty in the other
        // as a difference.
        QCOMPARE(describe(books, 1, true), describe(plainBooks, 0, true));
    } else {
        // A deliberate difference must show either in the result or in the tree.
        QVERIFY(read != plainResult || describe(books, 1) != describe(plainBooks));
    }
}

void TestBookReader::sameAsPlainReading_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("plain");        // fed to the XML reader as bytes
    QTest::addColumn<bool>("bytesDiffer");  // bytes fed without the checks would read differently

    const auto book = [](const QByteArray &name) {
        return "<BOOK NAME=\"" + name + "\"><CHAPTER NAME=\"c\"><WORD NAME=\"w\">"
               "<MEANING TEXT=\"" + name + "\"/></WORD></CHAPTER></BOOK>";
    };
    QTest::newRow("ASCII") << QByteArray(simpleBook) << true << false;
    QTest::newRow("two-, three- and four-byte characters")
        << book("\xc4\x81\xe2\x80\x94\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf") << true << false;
    QTest::newRow("character references")
        << book("&#13;&#10;&#x10FFFF;&#233;&amp;&lt;") << true << false;
    QTest::newRow("noncharacter U+FFFE") << book("\xef\xbf\xbe") << true << false;
    QTest::newRow("literal U+FFFD") << book("\xef\xbf\xbd") << true << false;
    QTest::newRow("control character") << book("\x01") << true << false;
    QTest::newRow("zero byte inside") << QByteArray(book("ab") + '\0' + book("\xff")) << true
                                      << false;
    QTest::newRow("zero byte inside a tag")
        << QByteArray(book("ab").left(30) + '\0' + "\xff") << true << false;
    // A zero byte in the middle of a character leaves an incomplete sequence at the end of the
    // text, so the text does not go as bytes.
    QTest::newRow("zero byte cuts a character")
        << QByteArray(book("ab") + "\xe2\x82" + '\0' + "\xac") << false << true;
    QTest::newRow("multibyte character cut at the end") << QByteArray(book("ab") + "\xc3") << false
                                                        << true;
    QTest::newRow("invalid byte") << book("a\xff" "b") << false << true;
    QTest::newRow("stray continuation byte") << book("a\x80" "b") << false << true;
    QTest::newRow("lead byte without continuation") << book("a\xc3" "b") << false << true;
    QTest::newRow("overlong two-byte") << book("\xc0\xaf") << false << true;
    QTest::newRow("overlong three-byte") << book("\xe0\x80\xaf") << false << true;
    QTest::newRow("overlong four-byte") << book("\xf0\x80\x80\xaf") << false << true;
    QTest::newRow("surrogate in UTF-8") << book("\xed\xa0\x80") << false << true;
    QTest::newRow("surrogate pair in UTF-8") << book("\xed\xa0\xbd\xed\xb8\x80") << false << true;
    QTest::newRow("above U+10FFFF") << book("\xf4\x90\x80\x80") << false << true;
    QTest::newRow("byte F5") << book("\xf5\x80\x80\x80") << false << true;
    QTest::newRow("invalid byte in an element name")
        << QByteArray("<BOOK NAME=\"b\"><W\xff/><CHAPTER NAME=\"c\"/></BOOK>") << false << true;
    // A declared encoding other than UTF-8 would make the byte reader decode the same bytes
    // differently.
    QTest::newRow("encoding ISO-8859-1")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + book("\xc3\xa9") << false << true;
    QTest::newRow("encoding UTF-16")
        << "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + book("b") << false << true;
    QTest::newRow("encoding windows-1252 after standalone")
        << "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"windows-1252\"?>"
               + book("\xe2\x80\x94")
        << false << false; // an error either way: the order is wrong
    QTest::newRow("encoding UTF-8")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + book("\xc3\xa9") << false << false;
    QTest::newRow("unknown encoding")
        << "<?xml version=\"1.0\" encoding=\"no-such\"?>" + book("b") << false << false;
    QTest::newRow("encoding as a word after the declaration")
        << "<?xml version=\"1.0\"?>" + book("encoding=\"ISO-8859-1\" \xc3\xa9") << true << false;
    QTest::newRow("declaration without \"?>\"")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"") << false << false;
    QTest::newRow("byte order mark") << "\xef\xbb\xbf" + book("b") << false << false;
    QTest::newRow("two byte order marks") << "\xef\xbb\xbf\xef\xbb\xbf" + book("b") << false
                                          << true;
    QTest::newRow("byte order mark alone") << QByteArray("\xef\xbb\xbf") << false << false;
    QTest::newRow("UTF-16 byte order mark") << "\xff\xfe" + book("b") << false << false;
    // Under four bytes the byte reader sees no document at all; no BOOK fits in them.
    QTest::newRow("three bytes") << QByteArray("<B>") << true << true;

    // Across the 8 KB blocks in which the reader takes bytes from a device: the boundary
    // falls on every byte of a stretch of characters, references and markup.
    const QByteArray tricky = "<MEANING TEXT=\"\xc3\xa9\xe2\x80\x94\xf0\x9f\x98\x80&#13;&#10;"
                              "&amp;&#x1F600;\"/>\r\n<MEANING TEXT='\xf4\x8f\xbf\xbf'/>";
    // The padding puts the start of tricky at offset 8192 minus shift, so the 8192 boundary falls
    // shift bytes into it. Shift runs from 0 to its full length, which covers every position from
    // its first byte to just past its last.
    for (int shift = 0; shift <= tricky.size(); ++shift) {
        QByteArray document = "<BOOK NAME=\"b\"><CHAPTER NAME=\"c\"><WORD NAME=\"w\">";
        document += QByteArray(8192 - document.size() - shift, ' ');
        document += tricky + "</WORD></CHAPTER></BOOK>";
        QTest::addRow("block boundary %d bytes before", shift) << document << true << false;
    }
}

void TestBookReader::sameAsPlainReading()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, plain);
    QFETCH(bool, bytesDiffer);

    // Only the text before the first zero byte is checked, the same cut that plainRead makes.
    const QByteArray text = document.left(int(qstrnlen(document.constData(),
                                                       uint(document.size()))));
    // The plain column must match the decision whether the text is fed as bytes.
    QCOMPARE(BookReaderInternal::readsAsPlainUtf8(text.constData(), text.size()), plain);
    // Confirms whether the row is one where the checks matter: with bytesDiffer true, skipping
    // them would change the reading.
    QCOMPARE(naiveByteTokens(document) != referenceTokens(document), bytesDiffer);

    const QByteArray file = qCompress(document);
    QObject owner;
    QObject plainOwner;
    QList<KorvelElement *> books;
    QList<KorvelElement *> plainBooks;
    const QString result = readBookData(file, &owner, books);
    // Whichever path is taken, the outcome must equal the plain reading, with null and empty
    // values told apart.
    QCOMPARE(result, plainRead(file, &plainOwner, plainBooks));
    QCOMPARE(describe(books, 0, true), describe(plainBooks, 0, true));
    QVERIFY(ownedExactly(owner, books));
}

// Documents put together at random from pieces of dictionary XML, stray bytes of every
// kind and zero bytes; some long enough to span several of the reader's blocks.
void TestBookReader::sameAsPlainReadingOnRandomDocuments()
{
    const char *const pieces[] = {
        "<BOOK NAME=\"b\">", "</BOOK>", "<CHAPTER NAME=\"c\">", "</CHAPTER>",
        "<WORD NAME=\"w\">", "</WORD>", "<MEANING TEXT=\"m\"/>", "<MEANING TEXT=\"",
        "\"/>", "&#13;&#10;", "&amp;", "&quot;", "&lt;", "&#x10FFFF;", "\n    ", " ",
        "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
        "\xef\xbb\xbf", "\xc3\xa9", "\xe2\x80\x94", "\xf0\x9f\x98\x80", "\xc3", "\xe2\x80",
        "\xff", "\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "<!-- c -->",
        "<![CDATA[x]]>", "<?pi x?>", "text", "'", "\"", "=", "<", ">", "/>"};
    const int pieceCount = int(sizeof(pieces) / sizeof(pieces[0]));
    // A fixed seed makes every run build the same 400 documents, so a failing round can be
    // repeated.
    std::mt19937 random(20240601);
    int plainCount = 0;
    int bookCount = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray document;
        if (round % 3 == 0)
            document = simpleBook.left(int(random() % uint(simpleBook.size())));
        // Every tenth round takes up to 6000 pieces, enough to cross several 8 KB blocks; the
        // other rounds take up to 60.
        const int count = int(random() % (round % 10 == 0 ? 6000u : 60u));
        for (int i = 0; i < count; ++i) {
            // In 100 picks, 2 add a random byte, 1 adds a zero byte, and the rest add a piece.
            const uint pick = random() % 100;
            if (pick < 2)
                document += char(random() % 256);
            else if (pick < 3)
                document += '\0';
            else
                document += pieces[random() % uint(pieceCount)];
        }
        // Even rounds get an open BOOK, CHAPTER and WORD in front, so that words and meanings have
        // somewhere to go.
        if (round % 2 == 0)
            document = "<BOOK NAME=\"r\"><CHAPTER NAME=\"c\"><WORD NAME=\"w\">" + document;

        const QByteArray text = document.left(int(qstrnlen(document.constData(),
                                                           uint(document.size()))));
        plainCount += BookReaderInternal::readsAsPlainUtf8(text.constData(), text.size());
        const QByteArray file = qCompress(document);
        QObject owner;
        QObject plainOwner;
        QList<KorvelElement *> books;
        QList<KorvelElement *> plainBooks;
        const QString result = readBookData(file, &owner, books);
        const QString plainResult = plainRead(file, &plainOwner, plainBooks);
        bookCount += books.size();
        // The failure message names the round and the first 200 bytes, percent-encoded so that
        // zero and invalid bytes can be printed.
        const QByteArray where = "round " + QByteArray::number(round) + ": "
                                 + document.left(200).toPercentEncoding();
        QVERIFY2(result == plainResult, where.constData());
        QVERIFY2(describe(books, 0, true) == describe(plainBooks, 0, true), where.constData());
        QVERIFY2(ownedExactly(owner, books), where.constData());
    }
    // Both paths were taken, and books were made.
    QVERIFY(plainCount > 50);
    QVERIFY(plainCount < 350);
    QVERIFY(bookCount > 100);
}

// The plain path's UTF-8 check accepts exactly what QString::fromUtf8 decodes without a
// replacement character.
void TestBookReader::plainUtf8MatchesFromUtf8()
{
    const uchar interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
                                 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    std::mt19937 random(7);
    int valid = 0;
    for (int round = 0; round < 200000; ++round) {
        QByteArray bytes("a"); // no byte order mark, no declaration
        const int length = 1 + int(random() % 12);
        for (int i = 0; i < length; ++i) {
            uchar byte = interesting[random() % sizeof(interesting)];
            // A zero is replaced by a random continuation byte from 0x80 to 0xBF, so no text is
            // cut short and continuation bytes come up more often.
            if (byte == 0)
                byte = uchar(0x80 + random() % 0x40);
            bytes += char(byte);
        }
        // A text counts as valid exactly when decoding and encoding back gives the same bytes,
        // since a U+FFFD put in for a bad sequence encodes to different bytes.
        const bool expected = QString::fromUtf8(bytes).toUtf8() == bytes;
        valid += expected;
        QVERIFY2(BookReaderInternal::readsAsPlainUtf8(bytes.constData(), bytes.size()) == expected,
                 bytes.toHex().constData());
    }
    // Checks that enough valid texts were drawn for both answers to be tested.
    QVERIFY(valid > 1000);
}

void TestBookReader::documentSizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("lengthFieldTrue");
    QTest::addColumn<QString>("result");

    const int limit = BookReaderInternal::maxDocumentBytes;
    QTest::newRow("at the limit") << limit << true << "b";
    QTest::newRow("over the limit") << limit + 1 << true << "";
    // A short length field must not let a document past the limit.
    QTest::newRow("over the limit, length field short") << limit + 1 << false << "";
}

// A well-formed document of the given size: the limit is on the document, not on a guess.
void TestBookReader::documentSizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, lengthFieldTrue);
    QFETCH(QString, result);

    const QByteArray start = "<BOOK NAME=\"b\">";
    const QByteArray end = "</BOOK>";
    RunLengthFrame frame;
    frame.literals(start + ' ');
    // The start tag is 15 bytes and the end tag 7, so size minus 23 copies of the space, plus the
    // leading space, give exactly size bytes.
    frame.repeatLast(size - start.size() - end.size() - 1);
    frame.literals(end);
    QCOMPARE(frame.size(), quint32(size));

    QObject owner;
    QList<KorvelElement *> books;
    // With lengthFieldTrue false, the field says 16 bytes while the stream inflates past the
    // limit.
    QCOMPARE(readBookData(frame.frame(lengthFieldTrue ? frame.size() : 16), &owner, books),
             result);
    QCOMPARE(books.size(), result.isEmpty() ? 0 : 1);
}

// A file of a few megabytes that inflates to a gigabyte of non-XML, with its true length
// and with a length field that makes qUncompress grow its buffer up to it.
void TestBookReader::inflateBomb()
{
    RunLengthFrame frame;
    frame.literals("\xff"); // not UTF-8 either: QString::fromUtf8 would be asked for 2 GB
    frame.repeatLast(1000 * 1000 * 1000 - 1);
    const QByteArray honest = frame.frame(frame.size());
    // This is the same stream with a length field of 64, far under what it inflates to.
    const QByteArray lying = withLengthField(honest, 64);
    QVERIFY(honest.size() < 8 * 1024 * 1024);

    QObject owner;
    QList<KorvelElement *> books;
    // Both files must give nothing and leave no elements behind, whatever their length fields say.
    QCOMPARE(readBookData(honest, &owner, books), QString());
    QCOMPARE(readBookData(lying, &owner, books), QString());
    QVERIFY(books.isEmpty());
    QVERIFY(owner.children().isEmpty());
}

void TestBookReader::laterFileLeavesEarlierBooks()
{
    QObject owner;
    QList<KorvelElement *> books;
    // The description of this first book is kept to check that the later calls never change it.
    QCOMPARE(readBookData(qCompress(simpleBook), &owner, books), QStringLiteral("Book"));
    const QString first = describe(books);

    QCOMPARE(readBookData(qCompress("<CHAPTER NAME=\"c\"><WORD NAME=\"w\"/></CHAPTER>"),
                          &owner, books),
             QString());
    // A file without a BOOK adds nothing and leaves the earlier book as it was.
    QCOMPARE(books.size(), 1);
    QCOMPARE(describe(books), first);

    // A broken-off file still adds the book it started, though no name is returned.
    QCOMPARE(readBookData(qCompress("<BOOK NAME=\"second\"><CHAPTER NAME=\"c\">"), &owner, books),
             QString());
    QCOMPARE(books.size(), 2);
    QCOMPARE(describe(books, 1), QStringLiteral("B:second|C:c"));
    QCOMPARE(describe(books).left(first.size()), first);

    // No state lasts from one call to the next: no current chapter for this word.
    QCOMPARE(readBookData(qCompress("<WORD NAME=\"w\"/>"), &owner, books), QString());
    QCOMPARE(describe(books, 1), QStringLiteral("B:second|C:c"));
    QVERIFY(ownedExactly(owner, books));
}

void TestBookReader::readBookFileMissing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("missing.dat"));
    const QRegularExpression notOpen(
        QStringLiteral("^QIODevice::read \\(QFile, \".*missing\\.dat\"\\): device not open$"));
    // A missing file must give exactly these two warnings: the device's not-open warning and the
    // corrupted-input warning.
    QTest::ignoreMessage(QtWarningMsg, notOpen);
    QTest::ignoreMessage(QtWarningMsg, corrupted);
    QObject owner;
    QList<KorvelElement *> books;
    QCOMPARE(readBookFile(path, &owner, books), QString());
    QVERIFY(books.isEmpty());
    QVERIFY(owner.children().isEmpty());
}

void TestBookReader::readBookFileReal()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(qCompress(simpleBook, 9));
    file.close();

    QObject owner;
    QList<KorvelElement *> books;
    QCOMPARE(readBookFile(path, &owner, books), QStringLiteral("Book"));
    QCOMPARE(describe(books), QStringLiteral("B:Book|C:A|W:Aaron|M:first|M:second"));
    QVERIFY(ownedExactly(owner, books));
}

void TestBookReader::readBookFileTooLarge()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(qCompress(simpleBook, 9));
    // Bytes after the stream are not read: the file reads as its first book until it is
    // too large to be read at all.
    QVERIFY(file.resize(BookReaderInternal::maxFileBytes));
    file.close();

    QObject owner;
    QList<KorvelElement *> books;
    QCOMPARE(readBookFile(path, &owner, books), QStringLiteral("Book"));
    // With one byte more than the limit the file gives nothing. The book from the first read stays
    // in the list.
    QVERIFY(file.resize(qint64(BookReaderInternal::maxFileBytes) + 1));
    QCOMPARE(readBookFile(path, &owner, books), QString());
    QCOMPARE(books.size(), 1);
}

// A device without end reads as a file too large to read, not as all the memory there is.
void TestBookReader::readBookFileEndless()
{
    // /dev/zero never reaches end of file, so only a bound on the bytes read can end this call.
    const QString path = QStringLiteral("/dev/zero");
    if (!QFile::exists(path))
        QSKIP("no /dev/zero here");
    QObject owner;
    QList<KorvelElement *> books;
    QCOMPARE(readBookFile(path, &owner, books), QString());
    QVERIFY(books.isEmpty());
}

// The main function uses QCoreApplication, since no test here builds a widget.
QTEST_GUILESS_MAIN(TestBookReader)

#include "tst_bookreader.moc"
