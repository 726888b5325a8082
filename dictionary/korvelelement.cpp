/*
 * Holds a dictionary node's name, its meanings in insertion order and plain pointers to its
 * children, while lifetime rests with the Qt parent; removeChild is where a child gets deleted.
 */
#include "korvelelement.h"

KorvelElement::KorvelElement(QObject *parent)
    : QObject(parent)
{
}

// Takes the source's Qt parent, name and meanings; never its children.
KorvelElement::KorvelElement(const KorvelElement &other)
    : QObject(other.parent())
{
    m_name = other.m_name;
    for (const QString &meaning : other.m_meanings)
        m_meanings.append(meaning);
}

QString KorvelElement::name() const
{
    return m_name;
}

void KorvelElement::setName(const QString &name)
{
    m_name = name;
}

int KorvelElement::meaningCount() const
{
    return m_meanings.size();
}

QString KorvelElement::meaning(const int &index) const
{
    // The index must lie in 0..meaningCount()-1, since QList::at requires a valid index.
    return m_meanings.at(index);
}

void KorvelElement::addMeaning(const QString &meaning)
{
    m_meanings.append(meaning);
}

int KorvelElement::childCount() const
{
    return m_children.size();
}

KorvelElement *KorvelElement::child(const int &index) const
{
    return m_children.at(index);
}

void KorvelElement::addChild(KorvelElement *child)
{
    m_children.append(child);
}

void KorvelElement::removeChild(KorvelElement *child)
{
    // Drops every occurrence of the pointer, then deletes the child once control returns to the
    // event loop, so it stays readable until then.
    m_children.removeAll(child);
    child->deleteLater();
}
