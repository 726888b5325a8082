#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One node of a dictionary: a book, a chapter or a word. Its level follows only from
// where it stands in the tree; the child list holds plain pointers and owns nothing.
class KorvelElement : public QObject
{
    Q_OBJECT

public:
    explicit KorvelElement(QObject *parent);
    KorvelElement(const KorvelElement &other);

    QString name() const;
    void setName(const QString &name);

    int meaningCount() const;
    QString meaning(const int &index) const;
    void addMeaning(const QString &meaning);

    int childCount() const;
    KorvelElement *child(const int &index) const;
    void addChild(KorvelElement *child);
    void removeChild(KorvelElement *child);

private:
    // Prefixed, since a member cannot share its name with name() or hide
    // QObject::children().
    QString m_name;
    QStringList m_meanings;
    QList<KorvelElement *> m_children;
};
