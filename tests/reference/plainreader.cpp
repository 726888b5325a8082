/*
 * Builds KorvelElement trees from a document in the straightforward way. The bytes up to the first
 * zero byte are decoded as UTF-8 and parsed by a QXmlStreamReader. BOOK, CHAPTER, WORD and MEANING
 * start elements are handled by exact name, and every other element is skipped. The function
 * returns the last book's name, or an empty string for an empty text, a parse error or no BOOK.
 */
#include "plainreader.h"

#include "korvelelement.h"

#include <QXmlStreamReader>

namespace {

// Each element is parented to owner, not to the element above it; the tree links come only from
// addChild.
KorvelElement *newElement(QObject *owner, const QXmlStreamReader &reader)
{
    auto *element = new KorvelElement(owner);
    element->setName(reader.attributes().value(QLatin1String("NAME")).toString());
    return element;
}

} // namespace

QString readPlainly(const QByteArray &document, QObject *owner, QList<KorvelElement *> &books)
{
    const QString text = QString::fromUtf8(
        document.constData(), int(qstrnlen(document.constData(), uint(document.size()))));
    if (text.isEmpty())
        return QString();

    QXmlStreamReader reader(text);
    // The last book, chapter and word seen stay current across end tags, so a WORD after a
    // CHAPTER's end tag still joins that chapter. A CHAPTER before any BOOK, or a WORD before any
    // CHAPTER, is skipped.
    KorvelElement *book = nullptr;
    KorvelElement *chapter = nullptr;
    KorvelElement *word = nullptr;
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.tokenType() == QXmlStreamReader::StartElement) {
            const QStringRef name = reader.name();
            if (name == QLatin1String("BOOK")) {
                book = newElement(owner, reader);
                books.append(book);
            } else if (name == QLatin1String("CHAPTER")) {
                if (book) {
                    chapter = newElement(owner, reader);
                    book->addChild(chapter);
                }
            } else if (name == QLatin1String("WORD")) {
                if (chapter) {
                    word = newElement(owner, reader);
                    chapter->addChild(word);
                }
            } else if (name == QLatin1String("MEANING")) {
                if (word)
                    word->addMeaning(reader.attributes().value(QLatin1String("TEXT")).toString());
            }
        }
        reader.readNext();
    }
    // Books made before an error stay in books, even though no name is returned.
    if (reader.error() != QXmlStreamReader::NoError || !book)
        return QString();
    return book->name();
}
