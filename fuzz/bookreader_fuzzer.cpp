// Any bytes as a dictionary file: the reader must return, whatever they hold, with a tree
// of books, chapters and words owned by the given object; and where none of its limits
// applies, with the tree that the straightforward reading gives.
//
// The first byte of an input says how the rest reaches the reader. Even: as the file's bytes.
// Odd: as the document inside a well-formed file, compressed at level (byte / 2) % 10; a
// changed byte of a compressed file mostly breaks its stream, one of a document does not.
#include "bookreader.h"
#include "bookreader_p.h"
#include "korvelelement.h"
#include "plainreader.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace BookReaderInternal;

constexpr int wordLevel = 2;

void discardMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Every element that the books reach has the owner as Qt parent, only words hold meanings
// and words have no children; touching each element catches a dangling pointer.
int checkedElementCount(const KorvelElement *element, const QObject *owner, int level)
{
    const bool isWord = level == wordLevel;
    if (element->parent() != owner || (isWord && element->childCount() != 0)
        || (!isWord && element->meaningCount() != 0))
        std::abort();
    int count = 1;
    for (int i = 0; i < element->childCount(); ++i)
        count += checkedElementCount(element->child(i), owner, level + 1);
    return count;
}

void describe(const KorvelElement *element, int level, QStringList &lines)
{
    lines << QString(level, QLatin1Char(' ')) + element->name();
    for (int i = 0; i < element->meaningCount(); ++i)
        lines << QString(level + 1, QLatin1Char(' ')) + QLatin1Char('=') + element->meaning(i);
    for (int i = 0; i < element->childCount(); ++i)
        describe(element->child(i), level + 1, lines);
}

QStringList describe(const QString &result, const QList<KorvelElement *> &books)
{
    QStringList lines = {QLatin1String("result ") + result};
    for (const KorvelElement *book : books)
        describe(book, 0, lines);
    return lines;
}

bool fileLimitsApply(const QByteArray &file)
{
    return file.size() > maxFileBytes
           || (file.size() > 4
               && qFromBigEndian<quint32>(file.constData()) > quint32(maxDocumentBytes));
}

bool documentLimitsApply(const QByteArray &document)
{
    const int textSize = int(qstrnlen(document.constData(), uint(document.size())));
    return document.size() > maxDocumentBytes
           || containsDoctype(document.constData(), textSize);
}

void compareWithPlainReading(const QByteArray &file, const QStringList &description)
{
    if (fileLimitsApply(file))
        return;
    const QByteArray document = qUncompress(file);
    if (documentLimitsApply(document))
        return;
    QObject owner;
    QList<KorvelElement *> books;
    const QString name = readPlainly(document, &owner, books);
    const QStringList plainDescription = describe(name, books);
    if (plainDescription == description)
        return;
    std::fprintf(stderr, "The reader gave:\n%s\nThe straightforward reading gives:\n%s\n",
                 qPrintable(description.join('\n')), qPrintable(plainDescription.join('\n')));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // qUncompress warns about every damaged stream; the warnings only slow the run down.
    static const QtMessageHandler quiet = qInstallMessageHandler(discardMessage);
    Q_UNUSED(quiet)

    if (size == 0)
        return 0;
    const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1),
                                                    int(size - 1));
    const bool isDocument = data[0] % 2 == 1;
    const QByteArray file = isDocument ? qCompress(rest, data[0] / 2 % 10) : rest;

    QObject owner;
    QList<KorvelElement *> books;
    const QString name = readBookData(file, &owner, books);

    // Nothing is created that the books do not reach.
    int reached = 0;
    for (const KorvelElement *book : qAsConst(books))
        reached += checkedElementCount(book, &owner, 0);
    if (reached != owner.children().size())
        std::abort();
    if (!name.isEmpty() && (books.isEmpty() || name != books.last()->name()))
        std::abort();

    compareWithPlainReading(file, describe(name, books));
    return 0;
}
