// The version text read from an executable's own version block, through our layer of the
// Windows version calls, on ELF files that the test writes and on the built program.

#include "fileversionblock.h"
#include "versionapi.h"
#include "versiontext.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// After the root's header and its key "VS_VERSION_INFO", padded to 32 bits.
constexpr int fixedPartOffset = 40;

// The block comes from buildVersionBlock with two fixed strings. Its bytes are copied into a
// QByteArray so that rows can cut and patch them.
QByteArray versionBlock(const FileVersionParts &fileVersion,
                        const FileVersionParts &productVersion)
{
    const VersionBlockContent content{
        fileVersion, productVersion, {{u"CompanyName", u"Ambrell"}, {u"ProductName", u"Tavoren"}}};
    const std::vector<unsigned char> block = buildVersionBlock(content);
    return QByteArray(reinterpret_cast<const char *>(block.data()), int(block.size()));
}

QByteArray versionBlock(const FileVersionParts &version)
{
    return versionBlock(version, version);
}

// The array is taken by value, so the copy is patched and returned; the caller's bytes stay as
// they were. The word is written low byte first.
QByteArray withWord(QByteArray bytes, int offset, quint16 word)
{
    bytes[offset] = char(word & 0xFF);
    bytes[offset + 1] = char(word >> 8);
    return bytes;
}

// Writes the lowest size bytes of value, least significant first; for example, 62 with size 2
// gives 3e 00.
void appendLittleEndian(QByteArray &bytes, quint64 value, int size)
{
    for (int index = 0; index < size; ++index)
        bytes += char(value >> (8 * index) & 0xFF);
}

void appendZeros(QByteArray &bytes, int count)
{
    bytes += QByteArray(count, '\0');
}

// Writes one 64-byte ELF64 section header: name offset 4, type 4, flags 8, address 8, offset 8,
// size 8, link 4, info 4, alignment 8, entry size 8.
void appendSectionHeader(QByteArray &file, quint32 nameOffset, quint32 type, quint64 offset,
                         quint64 size)
{
    appendLittleEndian(file, nameOffset, 4);
    appendLittleEndian(file, type, 4);
    appendZeros(file, 8 + 8); // flags, address
    appendLittleEndian(file, offset, 8);
    appendLittleEndian(file, size, 8);
    appendZeros(file, 4 + 4 + 8 + 8); // link, info, alignment, entry size
}

// A minimal ELF file: header, the section's contents, the section names, then the section
// header table (the null section, the one section, the names).
struct ElfLayout
{
    // The bytes placed at offset 64, right after the ELF header.
    QByteArray sectionData;
    QByteArray sectionName = TAVOREN_VERSION_SECTION;
    // 2 marks a 64-bit ELF file.
    char elfClass = 2;
    // 1 marks little-endian data.
    char dataEncoding = 1;
    // Index of the section that holds the section names; 2 is the names section as written.
    quint16 namesIndex = 2;
    // When set, these override the computed values in the headers. The bytes themselves are still
    // written where they are computed, which makes headers that point astray.
    std::optional<quint64> sectionOffset;
    std::optional<quint64> sectionSize;
    std::optional<quint64> tableOffset;
};

QByteArray elfFile(const ElfLayout &layout)
{
    // The leading null byte gives the null section the empty name at offset 0. The section's name
    // starts at 1, and ".shstrtab" starts at sectionName.size() + 2.
    const QByteArray names = QByteArray(1, '\0') + layout.sectionName + '\0' + ".shstrtab" + '\0';
    const quint64 dataOffset = 64;
    const quint64 namesOffset = dataOffset + quint64(layout.sectionData.size());
    // Rounds up to a multiple of 8. For ".rodata" with no data: names take 1 + 7 + 1 + 9 + 1 = 19
    // bytes, so 64 + 19 = 83, which rounds up to 88.
    const quint64 tableOffset = (namesOffset + quint64(names.size()) + 7) & ~quint64(7);

    // The first 16 identification bytes: magic, class, encoding, version 1, then nine bytes of
    // padding.
    QByteArray file("\x7f" "ELF");
    file += layout.elfClass;
    file += layout.dataEncoding;
    file += '\1';
    appendZeros(file, 9);
    appendLittleEndian(file, 2, 2); // executable
    appendLittleEndian(file, 62, 2); // x86-64
    appendLittleEndian(file, 1, 4); // ELF version
    appendZeros(file, 8 + 8); // entry, program headers
    appendLittleEndian(file, layout.tableOffset.value_or(tableOffset), 8);
    appendZeros(file, 4); // flags
    appendLittleEndian(file, 64, 2); // header size
    appendZeros(file, 2 + 2); // program header entry size and count
    appendLittleEndian(file, 64, 2); // section header entry size
    appendLittleEndian(file, 3, 2); // section count
    appendLittleEndian(file, layout.namesIndex, 2);

    file += layout.sectionData;
    file += names;
    // Pads up to the computed table offset, even when the header points elsewhere.
    appendZeros(file, int(tableOffset) - file.size());
    appendSectionHeader(file, 0, 0, 0, 0);
    // Type 1 is program data, so this section holds the bytes the reader looks in.
    appendSectionHeader(file, 1, 1, layout.sectionOffset.value_or(dataOffset),
                        layout.sectionSize.value_or(quint64(layout.sectionData.size())));
    // Type 3 is a string table, so this section holds the section names.
    appendSectionHeader(file, quint32(layout.sectionName.size()) + 2, 3, namesOffset,
                        quint64(names.size()));
    return file;
}

QByteArray elfWithBlock(const QByteArray &block)
{
    ElfLayout layout;
    layout.sectionData = block;
    return elfFile(layout);
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &contents)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // An empty path signals failure; every caller checks for it before going on.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return QString();
    return path;
}

} // namespace

class TestVersionText : public QObject
{
    Q_OBJECT

private slots:
    void versionFromFile_data();
    void versionFromFile();
    void noVersionWithoutRegularFile_data();
    void noVersionWithoutRegularFile();
    void pathWithCharactersBeyondAscii();
    void layerRefusesTooSmallBuffer();
    void layerAnswersOnlyTheRootBlock();
    void builtProgramHasProjectVersion();
    void strippedProgramKeepsVersion();
    void blockSurvivesSectionGarbageCollection();
};

void TestVersionText::versionFromFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("expected");

    // The well-formed block that the rows below cut or patch.
    const QByteArray good = versionBlock({1, 0, 0, 0});

    QTest::newRow("version 1.0.0.0") << elfWithBlock(good) << "1.0.0.0";
    QTest::newRow("parts in plain decimals") << elfWithBlock(versionBlock({2, 10, 3, 4}))
                                             << "2.10.3.4";
    QTest::newRow("parts 65535 and 0, most significant first")
        << elfWithBlock(versionBlock({65535, 0, 65535, 0})) << "65535.0.65535.0";
    QTest::newRow("parts 0 and 65535, most significant first")
        << elfWithBlock(versionBlock({0, 65535, 0, 65535})) << "0.65535.0.65535";
    QTest::newRow("product version differs: the file version counts")
        << elfWithBlock(versionBlock({1, 2, 3, 4}, {9, 8, 7, 6})) << "1.2.3.4";
    // Trailing bytes after the block must be ignored, which shows that the block's own length
    // bounds the reading, not the section's size.
    QTest::newRow("section longer than the block")
        << elfWithBlock(good + QByteArray(16, '\0')) << "1.0.0.0";

    QTest::newRow("block cut short") << elfWithBlock(good.left(good.size() / 2)) << "";
    QTest::newRow("empty section") << elfWithBlock(QByteArray()) << "";
    // Offset 0 holds the block's total length; 4 is shorter than the header alone.
    QTest::newRow("block length below its header") << elfWithBlock(withWord(good, 0, 4)) << "";
    // Offset 2 holds the length of the fixed part.
    QTest::newRow("no fixed part") << elfWithBlock(withWord(good, 2, 0)) << "";
    // 48 is shorter than the 52-byte fixed-part record.
    QTest::newRow("fixed part shorter than its record")
        << elfWithBlock(withWord(good, 2, 48)) << "";
    QTest::newRow("fixed part beyond the block") << elfWithBlock(withWord(good, 2, 0xFFF0)) << "";
    // The fixed part begins with its signature, so changing its first word breaks it.
    QTest::newRow("wrong signature")
        << elfWithBlock(withWord(good, fixedPartOffset, 0x1234)) << "";
    // The header's three words take offsets 0 to 5, so offset 6 holds the key's first character.
    QTest::newRow("wrong root key") << elfWithBlock(withWord(good, 6, 'W')) << "";

    ElfLayout otherName;
    otherName.sectionData = good;
    otherName.sectionName = ".rodata";
    QTest::newRow("no version section") << elfFile(otherName) << "";

    ElfLayout farSection;
    farSection.sectionData = good;
    // 2^40 lies far beyond the few hundred bytes of this file.
    farSection.sectionOffset = quint64(1) << 40;
    QTest::newRow("section beyond the end of the file") << elfFile(farSection) << "";

    ElfLayout hugeSection;
    hugeSection.sectionData = good;
    hugeSection.sectionOffset = 64;
    // The largest size makes offset + size overflow 64 bits; the read must still be refused.
    hugeSection.sectionSize = ~quint64(0);
    QTest::newRow("section size beyond the end of the file") << elfFile(hugeSection) << "";

    ElfLayout farTable;
    farTable.sectionData = good;
    // The table starts 64 bytes short of 2^64, so adding one 64-byte entry wraps around to 0.
    farTable.tableOffset = ~quint64(0) - 63;
    QTest::newRow("section headers beyond the end of the file") << elfFile(farTable) << "";

    ElfLayout badNames;
    badNames.sectionData = good;
    // Only indices 0 to 2 exist among the three sections.
    badNames.namesIndex = 3;
    QTest::newRow("section names index out of range") << elfFile(badNames) << "";

    ElfLayout elf32;
    elf32.sectionData = good;
    elf32.elfClass = 1;
    QTest::newRow("32-bit ELF") << elfFile(elf32) << "";

    ElfLayout bigEndian;
    bigEndian.sectionData = good;
    bigEndian.dataEncoding = 2;
    QTest::newRow("big-endian ELF") << elfFile(bigEndian) << "";

    // The first 64 bytes are the ELF header alone; the section table lies beyond the end.
    QTest::newRow("ELF header only") << elfWithBlock(good).left(64) << "";
    QTest::newRow("not an executable") << QByteArray("Tavoren 1.0.0.0\n") << "";
    QTest::newRow("empty file") << QByteArray() << "";
}

void TestVersionText::versionFromFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, QStringLiteral("Tavoren"), contents);
    QVERIFY(!path.isEmpty());

    QCOMPARE(fileVersionText(path), expected);
}

void TestVersionText::noVersionWithoutRegularFile_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("missing file") << "absent";
    QTest::newRow("missing folder") << "absent/Tavoren";
    // "." names the temporary directory itself, which exists but is not a regular file.
    QTest::newRow("folder") << ".";
}

void TestVersionText::noVersionWithoutRegularFile()
{
    QFETCH(QString, name);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QCOMPARE(fileVersionText(dir.filePath(name)), QString());
}

void TestVersionText::pathWithCharactersBeyondAscii()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name includes a character outside the Basic Multilingual Plane, which takes a surrogate
    // pair in UTF-16.
    const QString name = QString::fromUtf8("Tavor\u00e9n \u5b57 \U0001F4D6");
    const QString path = writeFile(dir, name, elfWithBlock(versionBlock({3, 1, 4, 1})));
    QVERIFY(!path.isEmpty());

    QCOMPARE(fileVersionText(path), QStringLiteral("3.1.4.1"));
}

void TestVersionText::layerRefusesTooSmallBuffer()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, QStringLiteral("Tavoren"),
                                   elfWithBlock(versionBlock({1, 0, 0, 0})));
    // The layer takes UTF-16 paths, in the manner of the Windows W calls.
    const std::u16string widePath = path.toStdU16String();
    const versionapi::DWORD size = versionapi::GetFileVersionInfoSizeW(widePath.c_str(), nullptr);
    QVERIFY(size > 0);

    // A known fill shows whether anything was written. A buffer one byte too small must be refused
    // with its contents untouched.
    QByteArray buffer(int(size), '\x5a');
    QVERIFY(!versionapi::GetFileVersionInfoW(widePath.c_str(), 0, size - 1, buffer.data()));
    QCOMPARE(buffer, QByteArray(int(size), '\x5a'));
}

void TestVersionText::layerAnswersOnlyTheRootBlock()
{
    const QByteArray block = versionBlock({1, 0, 0, 0});
    void *value = nullptr;
    versionapi::UINT length = 0;

    // The root query "\\" answers with a pointer into the block at the fixed part and that
    // record's exact size.
    QVERIFY(versionapi::VerQueryValueW(block.constData(), u"\\", &value, &length));
    QCOMPARE(static_cast<const char *>(value) - block.constData(), qptrdiff(fixedPartOffset));
    QCOMPARE(length, versionapi::UINT(sizeof(versionapi::VS_FIXEDFILEINFO)));
    // The block does hold a ProductName string, yet the layer answers only the root, so this query
    // must fail.
    QVERIFY(!versionapi::VerQueryValueW(block.constData(),
                                        u"\\StringFileInfo\\040904B0\\ProductName", &value,
                                        &length));
}

void TestVersionText::builtProgramHasProjectVersion()
{
    // The build supplies both the program path and the expected version as macros.
    QCOMPARE(fileVersionText(QStringLiteral(TAVOREN_PROGRAM)),
             QStringLiteral(TAVOREN_PROJECT_VERSION));
}

void TestVersionText::strippedProgramKeepsVersion()
{
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
    if (objcopy.isEmpty())
        QSKIP("objcopy (binutils) is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString stripped = dir.filePath(QStringLiteral("Tavoren"));

    QProcess strip;
    // After --strip-all, the version must still be found, so stripping must keep the version
    // section.
    strip.start(objcopy,
                {QStringLiteral("--strip-all"), QStringLiteral(TAVOREN_PROGRAM), stripped});
    // This is false if the process never started or did not finish within the default wait.
    QVERIFY(strip.waitForFinished());
    QCOMPARE(strip.exitCode(), 0);

    QCOMPARE(fileVersionText(stripped), QStringLiteral(TAVOREN_PROJECT_VERSION));
}

// This test links the program's version block and is itself linked with --gc-sections.
void TestVersionText::blockSurvivesSectionGarbageCollection()
{
    // Reads the test's own executable, which must still carry the linked block.
    QCOMPARE(fileVersionText(QCoreApplication::applicationFilePath()),
             QStringLiteral(TAVOREN_PROJECT_VERSION));
}

QTEST_GUILESS_MAIN(TestVersionText)

#include "tst_versiontext.moc"
