/*
 * Times two ways of loading the dictionary files from the registered resources, each reporting
 * only the work between its two monotonicNanoseconds readings. runProgramLoad hands each file to
 * readBookFile, which appends KorvelElement books to a list with a local QObject as owner, then
 * reports the time and the tree's counts. runFloorLoad reads the same resources, unpacks each
 * qCompress frame with zlib and runs a libxml2 SAX2 parse whose only callback is
 * countStartElement. Listing the files, initialising the parser and building the handler all
 * happen before timing starts.
 */
#include "startupload.h"

#include "benchsupport.h"
#include "bookreader.h"
#include "korvelelement.h"

#include <QByteArray>
#include <QObject>
#include <QResource>

#include <libxml/parser.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Walks three levels: a book's children are chapters, a chapter's children are words, and each
// word gives its meaningCount.
void reportShape(const QList<KorvelElement *> &books)
{
    qint64 chapters = 0;
    qint64 words = 0;
    qint64 meanings = 0;
    for (const KorvelElement *book : books) {
        chapters += book->childCount();
        for (int c = 0; c < book->childCount(); ++c) {
            const KorvelElement *chapter = book->child(c);
            words += chapter->childCount();
            for (int w = 0; w < chapter->childCount(); ++w)
                meanings += chapter->child(w)->meaningCount();
        }
    }
    report("books", books.size());
    report("chapters", chapters);
    report("words", words);
    report("meanings", meanings);
}

// What the floor reads of each start element: its name and its attribute values.
struct SaxTally
{
    // Number of start tags seen, the only tally that runFloorLoad reports.
    qint64 startElements = 0;
    // Sum of first characters and value lengths, so that every name and value is actually read.
    qint64 touched = 0;
};

// Fits libxml2's startElementNs callback: context, local name, prefix, URI, namespace count and
// list, attribute count, defaulted count, attributes.
void countStartElement(void *context, const xmlChar *localName, const xmlChar *, const xmlChar *,
                       int, const xmlChar **, int attributeCount, int,
                       const xmlChar **attributes)
{
    auto *tally = static_cast<SaxTally *>(context);
    tally->startElements += 1;
    tally->touched += localName[0];
    // Five pointers per attribute: local name, prefix, URI, value, end of value.
    for (int i = 0; i < attributeCount; ++i) {
        // Attribute values are not zero-terminated, so the length comes from the end pointer;
        // NAME="Abel" adds 4 plus the code of 'A'.
        const xmlChar *value = attributes[i * 5 + 3];
        const xmlChar *end = attributes[i * 5 + 4];
        tally->touched += end - value;
        // An empty value has no first byte to read.
        if (end > value)
            tally->touched += value[0];
    }
}

// qCompress puts the uncompressed size in front as four big-endian bytes; 00 04 2F 63 gives
// 274275.
quint32 frameLength(const QByteArray &file)
{
    const auto *field = reinterpret_cast<const uchar *>(file.constData());
    return quint32(field[0]) << 24 | quint32(field[1]) << 16 | quint32(field[2]) << 8
           | quint32(field[3]);
}

// Inflates the zlib stream of a qCompress frame into `document`; false on a damaged frame.
bool inflateFrame(const QByteArray &file, char *document, quint32 length)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    // The zlib stream starts after the four-byte size.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(file.constData() + 4));
    stream.avail_in = uInt(file.size() - 4);
    stream.next_out = reinterpret_cast<Bytef *>(document);
    stream.avail_out = length;
    // One call with Z_FINISH is enough, as `document` already holds the whole declared length.
    const int result = inflate(&stream, Z_FINISH);
    // Frees zlib's state before the result is judged, so it is released on failure too.
    inflateEnd(&stream);
    return result == Z_STREAM_END && stream.total_out == length;
}

// Inflates and parses one file; false if either fails.
bool parseFile(const QString &path, xmlSAXHandler &handler, SaxTally &tally, qint64 &xmlBytes)
{
    // A file of four bytes or fewer has no stream after its size.
    const QByteArray file = QResource(path).uncompressedData();
    if (file.size() <= 4)
        return false;
    const quint32 length = frameLength(file);
    std::unique_ptr<char[]> document(new char[length]);
    if (!inflateFrame(file, document.get(), length))
        return false;
    // Counted once inflation succeeds, even if the parse then fails.
    xmlBytes += length;
    // xmlSAXUserParseMemory returns 0 on success.
    return xmlSAXUserParseMemory(&handler, &tally, document.get(), int(length)) == 0;
}

// The timed work of each mode, a function of its own so that callgrind can count it alone.
Q_NEVER_INLINE void readProgramBooks(const QFileInfoList &files, QObject *owner,
                                     QList<KorvelElement *> &books)
{
    for (const QFileInfo &file : files)
        readBookFile(file.filePath(), owner, books);
}

Q_NEVER_INLINE bool inflateAndParseBooks(const QFileInfoList &files, xmlSAXHandler &handler,
                                         SaxTally &tally, qint64 &xmlBytes)
{
    bool parsed = true;
    for (const QFileInfo &file : files)
        parsed = parseFile(file.filePath(), handler, tally, xmlBytes) && parsed;
    return parsed;
}

} // namespace

int runProgramLoad()
{
    const QFileInfoList files = dictionaryFiles();
    QObject owner;
    QList<KorvelElement *> books;

    const qint64 start = monotonicNanoseconds();
    readProgramBooks(files, &owner, books);
    const qint64 end = monotonicNanoseconds();

    report("load_ns", end - start);
    reportShape(books);
    // Fails when any file added no book.
    return books.size() == files.size() ? 0 : 1;
}

int runFloorLoad()
{
    const QFileInfoList files = dictionaryFiles();
    // Done before timing so that libxml2's one-time setup is not counted.
    xmlInitParser();
    xmlSAXHandler handler;
    // Zeroing leaves every other callback null, so libxml2 calls only countStartElement.
    std::memset(&handler, 0, sizeof handler);
    // The SAX2 marker makes libxml2 call startElementNs rather than the older startElement.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = countStartElement;
    SaxTally tally;
    qint64 xmlBytes = 0;

    const qint64 start = monotonicNanoseconds();
    const bool parsed = inflateAndParseBooks(files, handler, tally, xmlBytes);
    const qint64 end = monotonicNanoseconds();

    report("floor_load_ns", end - start);
    report("xml_bytes", xmlBytes);
    report("start_elements", tally.startElements);
    // An empty file list counts as failure, since nothing was timed.
    return parsed && !files.isEmpty() ? 0 : 1;
}
