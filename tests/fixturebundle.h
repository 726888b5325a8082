#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Dictionary files compiled into a resource bundle at run time and registered under
// ":/data/", as the program's own bundle would be.
class FixtureBundle
{
public:
    FixtureBundle() = default;
    ~FixtureBundle();
    FixtureBundle(const FixtureBundle &) = delete;
    FixtureBundle &operator=(const FixtureBundle &) = delete;

    void addFile(const QString &fileName, const QByteArray &contents);
    // Compiles the files added so far and registers the bundle; false on any failure.
    bool registerBundle();

private:
    QTemporaryDir directory;
    QStringList fileNames;
    QString bundlePath;
};

// A dictionary file holding the document; level 0 stores it uncompressed, so that
// documents of equal length give files of equal size.
QByteArray dictionaryFile(const QString &xml, int compressionLevel = 9);
