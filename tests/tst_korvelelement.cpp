/*
 * Unit tests for KorvelElement's own bookkeeping: a name, an ordered list of meanings and an
 * ordered list of child pointers, kept apart from the QObject parent tree. addChild only appends a
 * pointer, so an element can be listed twice and its Qt parent and lifetime stay as they were.
 * removeChild drops every listing of an element and schedules it for deferred deletion, whether or
 * not it was listed. The copy constructor takes the name, the meanings and the source's Qt parent,
 * but not the children or the objectName.
 */
#include "korvelelement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QtTest>

class TestKorvelElement : public QObject
{
    Q_OBJECT

private slots:
    void newElementIsEmpty();
    void setNameReplaces();
    void meaningsKeepTheirOrder();
    void childrenKeepTheirOrder();
    void childListedTwice();
    void addChildLeavesQtParents();
    void deletingAnElementLeavesItsChildren();
    void removeChildListedTwice();
    void removeChildNotListed();
    void copy();
    void metaObject();
};

void TestKorvelElement::newElementIsEmpty()
{
    QObject owner;
    // The constructor's argument becomes the Qt parent; the name starts as a null QString, not
    // merely an empty one.
    KorvelElement element(&owner);
    QVERIFY(element.name().isNull());
    QCOMPARE(element.meaningCount(), 0);
    QCOMPARE(element.childCount(), 0);
    QCOMPARE(element.parent(), &owner);

    // A null owner is accepted and leaves the element with no Qt parent.
    KorvelElement orphan(nullptr);
    QCOMPARE(orphan.parent(), static_cast<QObject *>(nullptr));
}

void TestKorvelElement::setNameReplaces()
{
    KorvelElement element(nullptr);
    element.setName(QStringLiteral("first"));
    element.setName(QStringLiteral("second"));
    QCOMPARE(element.name(), QStringLiteral("second"));
}

void TestKorvelElement::meaningsKeepTheirOrder()
{
    KorvelElement element(nullptr);
    element.addMeaning(QStringLiteral("first"));
    // A null string is stored like any other meaning, and duplicates are kept rather than merged,
    // so the count is 4.
    element.addMeaning(QString());
    element.addMeaning(QStringLiteral("first"));
    element.addMeaning(QStringLiteral("last"));
    QCOMPARE(element.meaningCount(), 4);
    const int first = 0;
    QCOMPARE(element.meaning(first), QStringLiteral("first"));
    QVERIFY(element.meaning(1).isEmpty());
    QCOMPARE(element.meaning(2), QStringLiteral("first"));
    QCOMPARE(element.meaning(3), QStringLiteral("last"));
}

void TestKorvelElement::childrenKeepTheirOrder()
{
    KorvelElement parent(nullptr);
    KorvelElement a(nullptr);
    KorvelElement b(nullptr);
    KorvelElement c(nullptr);
    // Children keep insertion order (b, a, c) and are not sorted.
    parent.addChild(&b);
    parent.addChild(&a);
    parent.addChild(&c);
    QCOMPARE(parent.childCount(), 3);
    QCOMPARE(parent.child(0), &b);
    QCOMPARE(parent.child(1), &a);
    QCOMPARE(parent.child(2), &c);
}

void TestKorvelElement::childListedTwice()
{
    KorvelElement parent(nullptr);
    KorvelElement child(nullptr);
    parent.addChild(&child);
    // A second addChild of the same pointer appends again instead of being ignored.
    parent.addChild(&child);
    QCOMPARE(parent.childCount(), 2);
    QCOMPARE(parent.child(0), &child);
    QCOMPARE(parent.child(1), &child);
}

void TestKorvelElement::addChildLeavesQtParents()
{
    QObject owner;
    QObject otherOwner;
    auto *book = new KorvelElement(&owner);
    auto *chapter = new KorvelElement(&otherOwner);
    // addChild does not reparent: chapter keeps otherOwner as its Qt parent, so the child list and
    // the Qt tree can differ.
    book->addChild(chapter);
    QCOMPARE(chapter->parent(), &otherOwner);
    // The qualification selects QObject's list of Qt children, not the element's child list.
    QVERIFY(book->QObject::children().isEmpty());
    // owner holds only book; chapter stays with otherOwner.
    QCOMPARE(owner.QObject::children().size(), 1);
}

void TestKorvelElement::deletingAnElementLeavesItsChildren()
{
    QObject owner;
    auto *book = new KorvelElement(&owner);
    auto *chapter = new KorvelElement(&owner);
    QPointer<KorvelElement> watched(chapter);
    book->addChild(chapter);
    // The child list does not own its members, so deleting the listing element leaves the child
    // alive and its lifetime still follows its Qt parent.
    delete book;
    QVERIFY(!watched.isNull());
    QCOMPARE(chapter->parent(), &owner);
}

void TestKorvelElement::removeChildListedTwice()
{
    QObject owner;
    KorvelElement parent(&owner);
    auto *first = new KorvelElement(&owner);
    auto *twice = new KorvelElement(&owner);
    auto *last = new KorvelElement(&owner);
    // twice sits at indexes 0 and 2, first at 1, last at 3.
    parent.addChild(twice);
    parent.addChild(first);
    parent.addChild(twice);
    parent.addChild(last);
    QPointer<KorvelElement> watched(twice);

    // One call removes both listings, leaving [first, last], and posts a deferred deletion of the
    // element.
    parent.removeChild(twice);
    QCOMPARE(parent.childCount(), 2);
    QCOMPARE(parent.child(0), first);
    QCOMPARE(parent.child(1), last);
    QVERIFY(!watched.isNull()); // deleted later, not at once

    // No event loop is running, so delivering the posted DeferredDelete events here is what
    // actually deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watched.isNull());
    // The deletion does not touch the list again.
    QCOMPARE(parent.childCount(), 2);
}

void TestKorvelElement::removeChildNotListed()
{
    QObject owner;
    KorvelElement parent(&owner);
    auto *listed = new KorvelElement(&owner);
    auto *stranger = new KorvelElement(&owner);
    parent.addChild(listed);
    QPointer<KorvelElement> watchedStranger(stranger);
    QPointer<KorvelElement> watchedListed(listed);

    // An element that was never listed leaves the list unchanged, yet it is still scheduled for
    // deletion, as the lines below show.
    parent.removeChild(stranger);
    QCOMPARE(parent.childCount(), 1);
    QCOMPARE(parent.child(0), listed);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watchedStranger.isNull());
    // The listed child is untouched by removing a stranger.
    QVERIFY(!watchedListed.isNull());
}

void TestKorvelElement::copy()
{
    QObject owner;
    KorvelElement source(&owner);
    source.setObjectName(QStringLiteral("not copied"));
    source.setName(QStringLiteral("word"));
    source.addMeaning(QStringLiteral("one"));
    source.addMeaning(QStringLiteral("two"));
    KorvelElement child(nullptr);
    source.addChild(&child);

    // The copy takes name, meanings and the source's Qt parent (owner), but neither the objectName
    // nor the child list.
    KorvelElement copy(source);
    QCOMPARE(copy.parent(), &owner);
    QCOMPARE(copy.name(), QStringLiteral("word"));
    QCOMPARE(copy.meaningCount(), 2);
    QCOMPARE(copy.meaning(0), QStringLiteral("one"));
    QCOMPARE(copy.meaning(1), QStringLiteral("two"));
    QCOMPARE(copy.childCount(), 0);
    QVERIFY(copy.objectName().isEmpty());

    // Later changes to the source do not reach the copy, and the source keeps its one child.
    source.addMeaning(QStringLiteral("three"));
    source.setName(QStringLiteral("renamed"));
    QCOMPARE(copy.meaningCount(), 2);
    QCOMPARE(copy.name(), QStringLiteral("word"));
    QCOMPARE(source.childCount(), 1);
}

void TestKorvelElement::metaObject()
{
    KorvelElement element(nullptr);
    const QMetaObject *meta = element.metaObject();
    QCOMPARE(meta, &KorvelElement::staticMetaObject);
    QCOMPARE(meta->className(), "KorvelElement");
    QCOMPARE(meta->superClass(), &QObject::staticMetaObject);
    // Equal counts show the class declares no signals, slots or properties beyond QObject's.
    QCOMPARE(meta->methodCount(), QObject::staticMetaObject.methodCount());
    QCOMPARE(meta->propertyCount(), QObject::staticMetaObject.propertyCount());

    QObject *asObject = &element;
    QCOMPARE(qobject_cast<KorvelElement *>(asObject), &element);
    // qt_metacast matches the class name and returns the object's own address; a null name yields
    // null.
    QCOMPARE(element.qt_metacast("KorvelElement"), static_cast<void *>(&element));
    QCOMPARE(element.qt_metacast(nullptr), static_cast<void *>(nullptr));
    QObject plain;
    // qobject_cast to KorvelElement on a plain QObject returns null.
    QCOMPARE(qobject_cast<KorvelElement *>(&plain), static_cast<KorvelElement *>(nullptr));
}

// Runs under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestKorvelElement)

#include "tst_korvelelement.moc"
