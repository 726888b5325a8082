// Any bytes as a dictionary file: the reader must return, whatever they hold, with a tree
// of books, chapters and words owned by the given object.
//
// The first byte of an input says how the rest reaches the reader. Even: as the file's bytes.
// Odd: as the document inside a well-formed file, compressed at level (byte / 2) % 10; a
// changed byte of a compressed file mostly breaks its stream, one of a document does not.
#include "bookreader.h"
#include "korvelelement.h"

#include <QByteArray>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void discardMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

constexpr int wordLevel = 2;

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

    QObject owner;
    QList<KorvelElement *> books;
    const QString name = readBookData(isDocument ? qCompress(rest, data[0] / 2 % 10) : rest,
                                      &owner, books);

    // Nothing is created that the books do not reach.
    int reached = 0;
    for (const KorvelElement *book : qAsConst(books))
        reached += checkedElementCount(book, &owner, 0);
    if (reached != owner.children().size())
        std::abort();
    if (!name.isEmpty() && (books.isEmpty() || name != books.last()->name()))
        std::abort();
    return 0;
}
