#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class KorvelElement;
class QObject;

// An uncompressed document read the straightforward way, for comparison with the book
// reader: the text up to the first zero byte, decoded by QString::fromUtf8, read by a
// QXmlStreamReader on that QString. No limits.
QString readPlainly(const QByteArray &document, QObject *owner, QList<KorvelElement *> &books);
