#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class KorvelElement;
class QObject;

// Reads the dictionary file at the path; new elements get `owner` as Qt parent, books are
// appended to `books`. Returns the book's name or an empty text.
QString readBookFile(const QString &path, QObject *owner, QList<KorvelElement *> &books);

// The same for the file's bytes.
QString readBookData(const QByteArray &fileBytes, QObject *owner, QList<KorvelElement *> &books);
