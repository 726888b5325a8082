// Reads one dictionary file (a qCompress frame around UTF-8 XML) into books, chapters,
// words and meanings. The result is that of the straightforward reading (decode the text with
// QString::fromUtf8 up to the first zero byte, hand the QString to a QXmlStreamReader),
// with two differences:
// - Speed: well-formed UTF-8 goes to the XML reader as bytes, through a QIODevice, so that
//   no decoded copy of the whole document is made. Anything that the reader would then see
//   differently from the QString (invalid UTF-8, a byte order mark, a declared encoding)
//   takes the straightforward path.
// - Limits: a file or a document over the sizes of bookreader_p.h, a length field that
//   claims more, and a document with a document type declaration (its entities and
//   attribute defaults blow a small file up beyond any memory) are not read: nothing is
//   created and the result is empty.
#include "bookreader.h"
#include "bookreader_p.h"

#include "korvelelement.h"

#include <QBuffer>
#include <QFile>
#include <QLatin1String>
#include <QXmlStreamReader>

#include <cstring>
#include <string_view>
#include <utility>

namespace BookReaderInternal {

namespace {

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Well-formed UTF-8 as QString::fromUtf8 accepts it without a replacement character:
// no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut short.
bool isWellFormedUtf8(const uchar *p, const uchar *end)
{
    while (p < end) {
        if (end - p >= 8) {
            quint64 eight;
            std::memcpy(&eight, p, 8);
            if ((eight & Q_UINT64_C(0x8080808080808080)) == 0) {
                p += 8;
                continue;
            }
        }
        const uchar lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        qsizetype length;
        uchar secondMin = 0x80;
        uchar secondMax = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                secondMin = 0xA0; // overlong below U+0800
            else if (lead == 0xED)
                secondMax = 0x9F; // surrogates U+D800..U+DFFF
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                secondMin = 0x90; // overlong below U+10000
            else if (lead == 0xF4)
                secondMax = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (end - p < length || p[1] < secondMin || p[1] > secondMax)
            return false;
        for (qsizetype i = 2; i < length; ++i) {
            if (!isContinuation(p[i]))
                return false;
        }
        p += length;
    }
    return true;
}

// Fed bytes, QXmlStreamReader switches to an encoding that the XML declaration names; fed
// a QString it keeps UTF-8. It only looks at a declaration at the very start, and there the
// pseudo-attribute stands before the first "?>" or is never acted on.
bool declaresEncoding(const char *data, qsizetype size)
{
    const std::string_view text(data, size_t(size));
    if (text.compare(0, 5, "<?xml") != 0)
        return false;
    return text.substr(0, text.find("?>")).find("encoding") != std::string_view::npos;
}

} // namespace

bool containsDoctype(const char *data, qsizetype size)
{
    static const char rest[] = "DOCTYPE";
    const char *end = data + size;
    // Searched from its '!', which is rare in dictionary text, unlike '<'.
    for (const char *p = data + 1; p < end; ++p) {
        p = static_cast<const char *>(std::memchr(p, '!', size_t(end - p)));
        if (!p)
            return false;
        if (p[-1] == '<' && end - p > 7 && std::memcmp(p + 1, rest, 7) == 0)
            return true;
    }
    return false;
}

bool readsAsPlainUtf8(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    // A byte order mark: QString::fromUtf8 drops one, the reader's decoder another.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return false;
    return isWellFormedUtf8(bytes, bytes + size) && !declaresEncoding(data, size);
}

} // namespace BookReaderInternal

namespace {

using namespace BookReaderInternal;

QString attributeValue(const QXmlStreamReader &reader, QLatin1String name)
{
    return reader.attributes().value(name).toString();
}

QString readBooks(QXmlStreamReader &reader, QObject *owner, QList<KorvelElement *> &books)
{
    KorvelElement *book = nullptr;
    KorvelElement *chapter = nullptr;
    KorvelElement *word = nullptr;

    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.tokenType() == QXmlStreamReader::StartElement) {
            const QStringRef name = reader.name();
            if (name == QLatin1String("BOOK")) {
                book = new KorvelElement(owner);
                book->setName(attributeValue(reader, QLatin1String("NAME")));
                books.append(book);
            } else if (name == QLatin1String("CHAPTER")) {
                if (book) {
                    chapter = new KorvelElement(owner);
                    chapter->setName(attributeValue(reader, QLatin1String("NAME")));
                    book->addChild(chapter);
                }
            } else if (name == QLatin1String("WORD")) {
                if (chapter) {
                    word = new KorvelElement(owner);
                    word->setName(attributeValue(reader, QLatin1String("NAME")));
                    chapter->addChild(word);
                }
            } else if (name == QLatin1String("MEANING")) {
                if (word)
                    word->addMeaning(attributeValue(reader, QLatin1String("TEXT")));
            }
        }
        reader.readNext();
    }

    if (reader.error() != QXmlStreamReader::NoError || !book)
        return QString();
    return book->name();
}

// Takes the bytes by value, so that a caller handing over its only copy frees it here.
QString readBook(QByteArray fileBytes, QObject *owner, QList<KorvelElement *> &books)
{
    if (fileBytes.size() > maxFileBytes)
        return QString();
    // qUncompress first allocates what the length field claims; in real files the field
    // is the document's length.
    if (fileBytes.size() > 4) {
        const auto *field = reinterpret_cast<const uchar *>(fileBytes.constData());
        const quint32 claimed = quint32(field[0]) << 24 | quint32(field[1]) << 16
                                | quint32(field[2]) << 8 | quint32(field[3]);
        if (claimed > quint32(maxDocumentBytes))
            return QString();
    }

    QByteArray document = qUncompress(fileBytes);
    fileBytes = QByteArray();
    // With a length field short of the real length, qUncompress doubles its buffer until the
    // stream fits, up to 2 GB.
    if (document.size() > maxDocumentBytes)
        return QString();

    // The text ends at the first zero byte (memchr, not qstrnlen: that one goes byte by byte).
    const char *zero = static_cast<const char *>(std::memchr(document.constData(), 0,
                                                             size_t(document.size())));
    const int textSize = zero ? int(zero - document.constData()) : document.size();
    if (textSize == 0)
        return QString();
    document.truncate(textSize);
    // A length field beyond the real length leaves qUncompress's buffer at the claimed size.
    if (document.capacity() - document.size() > document.size() / 8)
        document.squeeze();

    if (containsDoctype(document.constData(), document.size()))
        return QString();

    if (readsAsPlainUtf8(document.constData(), document.size())) {
        QBuffer device(&document);
        device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QXmlStreamReader reader(&device);
        return readBooks(reader, owner, books);
    }

    QString text = QString::fromUtf8(document.constData(), textSize);
    document = QByteArray();
    if (text.isEmpty())
        return QString();
    QXmlStreamReader reader(text);
    text = QString(); // the reader holds its own UTF-8 copy
    return readBooks(reader, owner, books);
}

} // namespace

QString readBookFile(const QString &path, QObject *owner, QList<KorvelElement *> &books)
{
    QByteArray fileBytes;
    {
        QFile file(path);
        // Not examined: a file that cannot be opened reads as no bytes.
        file.open(QIODevice::ReadOnly);
        if (file.isSequential())
            fileBytes = file.read(qint64(maxFileBytes) + 1);
        else if (file.size() <= maxFileBytes)
            fileBytes = file.readAll();
        else
            return QString();
    }
    return readBook(std::move(fileBytes), owner, books);
}

QString readBookData(const QByteArray &fileBytes, QObject *owner, QList<KorvelElement *> &books)
{
    return readBook(fileBytes, owner, books);
}
