// The pictures and icons of the embedded bundle, read back through Qt as the program reads them,
// and the format of the bundles.
#include "fixturebundle.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QVector>

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void imagesDirectoryHoldsTheSevenPictures();
    void pictures_data();
    void pictures();
    void bothPathSpellingsGiveTheSameBackground();
    void backgroundShape_data();
    void backgroundShape();
    void bundleFormatVersionOne_data();
    void bundleFormatVersionOne();
};

// Builds square sizes from side lengths; for example, {16, 32} gives 16×16 and 32×32. It serves
// the icon files, which hold one image per size.
static QVector<QSize> squares(const QVector<int> &sides)
{
    QVector<QSize> sizes;
    for (int side : sides)
        sizes.append(QSize(side, side));
    return sizes;
}

void TestResources::imagesDirectoryHoldsTheSevenPictures()
{
    const QStringList expected{"Actions-help-about.ico", "exit.ico", "help.ico", "logo.png",
                               "main_icon.ico", "minimize.ico", "the_book.png"};
    // Lists the resource directory sorted by name, so an added, removed or renamed picture fails
    // here.
    QCOMPARE(QDir(":/images").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             expected);
}

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QVector<QSize>>("sizes");

    // The sizes are listed in the order the reader returns the images, with one entry per image in
    // the file.
    QTest::newRow("application icon") << "://images/main_icon.ico" << QByteArray("ico")
                                      << squares({16, 24, 32, 48, 64, 96, 128, 256});
    QTest::newRow("background") << "://images/the_book.png" << QByteArray("png")
                                << QVector<QSize>{QSize(1024, 728)};
    QTest::newRow("logo") << ":/images/logo.png" << QByteArray("png")
                          << QVector<QSize>{QSize(322, 40)};
    QTest::newRow("about button") << ":/images/help.ico" << QByteArray("ico") << squares({32});
    QTest::newRow("close button") << ":/images/exit.ico" << QByteArray("ico") << squares({32});
    QTest::newRow("minimise button") << ":/images/minimize.ico" << QByteArray("ico")
                                     << squares({32});
    QTest::newRow("about dialog icon") << ":/images/Actions-help-about.ico" << QByteArray("ico")
                                       << squares({16, 24, 32, 48, 64, 72, 96, 128, 256});
}

// Every image of every entry has 8-bit alpha and a transparent top-left corner.
void TestResources::pictures()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QVector<QSize>, sizes);

    // The reader detects the format from the file's contents, which the next line checks against
    // the expected one.
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    // The image count must match exactly, so an icon with an extra or a missing size fails.
    QCOMPARE(reader.imageCount(), sizes.size());
    for (int index = 0; index < sizes.size(); ++index) {
        // The reader starts on the first image, so it jumps only for the later ones.
        if (index > 0)
            QVERIFY(reader.jumpToImage(index));
        // Checks the size the header reports before decoding; the decoded image must then agree
        // with it.
        QCOMPARE(reader.size(), sizes.at(index));
        const QImage image = reader.read();
        // On a failed read, the reader's error string becomes the failure message.
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), sizes.at(index));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(image.depth(), 32);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }
}

void TestResources::bothPathSpellingsGiveTheSameBackground()
{
    // The ":/" and "://" prefixes name the same resource, so either spelling yields identical
    // pixels.
    const QPixmap single(":/images/the_book.png");
    const QPixmap doubled("://images/the_book.png");
    QCOMPARE(single.size(), QSize(1024, 728));
    QCOMPARE(doubled.toImage(), single.toImage());
}

void TestResources::backgroundShape_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("alpha");

    // Points near the corners and along the top strip must be fully transparent, while points on
    // the cover and the pages must be fully opaque.
    QTest::newRow("top-left corner") << QPoint(2, 2) << 0;
    QTest::newRow("top-right corner") << QPoint(1021, 2) << 0;
    QTest::newRow("bottom-left corner") << QPoint(2, 725) << 0;
    QTest::newRow("bottom-right corner") << QPoint(1021, 725) << 0;
    QTest::newRow("top strip above the left page") << QPoint(100, 4) << 0;
    QTest::newRow("top strip above the spine") << QPoint(512, 4) << 0;
    QTest::newRow("top strip above the right page") << QPoint(924, 4) << 0;
    QTest::newRow("cover where the ribbons hang") << QPoint(360, 6) << 255;
    QTest::newRow("middle") << QPoint(512, 364) << 255;
    QTest::newRow("left page under the title") << QPoint(270, 55) << 255;
    QTest::newRow("left page under the trees") << QPoint(270, 300) << 255;
    QTest::newRow("left page under the footer") << QPoint(60, 692) << 255;
    QTest::newRow("right page under the word display") << QPoint(750, 360) << 255;
    QTest::newRow("right page at its outer edge") << QPoint(975, 690) << 255;
    QTest::newRow("cover at the left edge") << QPoint(4, 364) << 255;
    QTest::newRow("cover at the foot") << QPoint(512, 724) << 255;
}

void TestResources::backgroundShape()
{
    QFETCH(QPoint, point);
    QFETCH(int, alpha);

    // pixel returns the colour with its alpha, which qAlpha extracts as a value from 0 to 255.
    const QImage background("://images/the_book.png");
    QCOMPARE(qAlpha(background.pixel(point)), alpha);
}

void TestResources::bundleFormatVersionOne_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("embedded picture") << ":/images/the_book.png";
    QTest::newRow("embedded dictionary") << ":/data/Men of the Bible.dat";
    QTest::newRow("fixture dictionary") << ":/data/fixture.dat";
}

// Format version 1 has no modification times; later versions store each file's.
void TestResources::bundleFormatVersionOne()
{
    QFETCH(QString, path);

    // The fixture bundle is registered first, so one test checks embedded files and fixture files
    // in the same way.
    FixtureBundle fixture;
    fixture.addFile("fixture.dat", dictionaryFile("<dictionary/>"));
    QVERIFY(fixture.registerBundle());

    const QFileInfo file(path);
    QVERIFY2(file.exists(), qPrintable(path));
    // An invalid lastModified means the bundle stores no time for the file. When a time is found,
    // the failure message shows it.
    QVERIFY2(!file.lastModified().isValid(),
             qPrintable("modified " + file.lastModified().toString(Qt::ISODateWithMs)));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
