/*
 * Writes each added file into a temporary directory, lists in a generated fixture.qrc only the
 * files written in full, and runs the program at TAVOREN_RCC to build a binary bundle from that
 * list. It then registers the bundle, and the destructor unregisters it. Every addFile call must
 * come before registerBundle, which lists only the names collected so far.
 */
#include "fixturebundle.h"

#include <QFile>
#include <QProcess>
#include <QResource>

FixtureBundle::~FixtureBundle()
{
    if (!bundlePath.isEmpty())
        QResource::unregisterResource(bundlePath);
}

void FixtureBundle::addFile(const QString &fileName, const QByteArray &contents)
{
    QFile file(directory.filePath(fileName));
    // A file that fails to open, or is written short, stays off the list, so the bundle never
    // names a file with missing bytes.
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size())
        fileNames << fileName;
}

bool FixtureBundle::registerBundle()
{
    QFile collection(directory.filePath(QStringLiteral("fixture.qrc")));
    if (!collection.open(QIODevice::WriteOnly))
        return false;
    // Entries sit under the prefix /data, so a file added as "a.dat" is read back as
    // ":/data/a.dat".
    collection.write("<RCC><qresource prefix=\"/data\">\n");
    for (const QString &name : qAsConst(fileNames))
        collection.write("<file>" + name.toHtmlEscaped().toUtf8() + "</file>\n");
    collection.write("</qresource></RCC>\n");
    collection.close();

    const QString output = directory.filePath(QStringLiteral("fixture.rcc"));
    // The same format version as the program's bundle (resources/CMakeLists.txt).
    const QStringList arguments{QStringLiteral("--binary"), QStringLiteral("--no-compress"),
                                QStringLiteral("--format-version"), QStringLiteral("1"),
                                QStringLiteral("-o"), output, collection.fileName()};
    const int exitCode = QProcess::execute(QStringLiteral(TAVOREN_RCC), arguments);
    if (exitCode != 0 || !QResource::registerResource(output))
        return false;
    // This is set only after registration succeeds, so the destructor unregisters only a bundle
    // that was actually registered.
    bundlePath = output;
    return true;
}

QByteArray dictionaryFile(const QString &xml, int compressionLevel)
{
    return qCompress(xml.toUtf8(), compressionLevel);
}
