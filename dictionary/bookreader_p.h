#pragma once

// Limits and the choice of decoding path of the book reader; not part of its interface,
// declared here so that the tests can reach them.

#include <QtGlobal>

namespace BookReaderInternal {

// The largest document read, and the largest file. The biggest real document is 9.2 MB.
// Past qUncompress (which may briefly hold up to 2 GB when a length field lies), reading
// then needs at most about six times the document in buffers, besides the elements made.
constexpr int maxDocumentBytes = 32 * 1024 * 1024;
constexpr int maxFileBytes = maxDocumentBytes + maxDocumentBytes / 16;

// True when the XML reader may be fed these bytes directly and will see exactly the text
// that QString::fromUtf8 would give it: well-formed UTF-8, no byte order mark and no
// encoding named in an XML declaration.
bool readsAsPlainUtf8(const char *data, qsizetype size);

// True when the bytes hold "<!DOCTYPE".
bool containsDoctype(const char *data, qsizetype size);

} // namespace BookReaderInternal
