/*
 * Builds a version block in memory as nested nodes. Each node is a 16-bit total length, a 16-bit
 * value length and a type, then a zero-terminated UTF-16 key and the value, all little-endian and
 * padded to four-byte boundaries. beginNode writes a zero placeholder for the total length, and
 * endNode patches it once the node's contents, children included, are written, so nodes must end
 * in the reverse order they began. buildVersionBlock opens the root, writes the fixed info as its
 * value, adds the string table and translation nodes as children, and closes the root last.
 */
#include "fileversionblock.h"

#include "versionapi.h"

#include <cstdint>
#include <stdexcept>

namespace {

// Flags, operating system and type as the resource script states them: all flags known,
// none set, a 32-bit Windows application.
constexpr std::uint32_t fileFlagsMask = 0x3F;
constexpr std::uint32_t fileOs = 0x00040004;
constexpr std::uint32_t fileTypeApplication = 1;
constexpr std::uint16_t languageEnglishUnitedStates = 0x0409;
constexpr std::uint16_t codePageUnicode = 0x04B0;

enum class ValueType : std::uint16_t { Binary = 0, Text = 1 };

class BlockWriter
{
public:
    // Writes a node's header and key; the node ends with the matching endNode.
    std::size_t beginNode(const std::u16string &key, std::size_t valueLength, ValueType type)
    {
        // Aligning before the header puts every node on a four-byte boundary, even when it follows
        // a value of an odd number of words.
        alignToDword();
        const std::size_t start = bytes.size();
        appendWord(0);
        appendWord(checkedWord(valueLength));
        appendWord(static_cast<std::uint16_t>(type));
        appendText(key);
        // Padding after the key aligns the value as well. For "VS_VERSION_INFO" the header and key
        // end at byte 38, so the value starts at 40.
        alignToDword();
        return start;
    }

    void endNode(std::size_t start)
    {
        // The length runs from the header to the current end, so padding that a following node
        // adds later is not counted.
        const std::uint16_t length = checkedWord(bytes.size() - start);
        bytes[start] = static_cast<unsigned char>(length & 0xFF);
        bytes[start + 1] = static_cast<unsigned char>(length >> 8);
    }

    void appendWord(std::uint16_t word)
    {
        bytes.push_back(static_cast<unsigned char>(word & 0xFF));
        bytes.push_back(static_cast<unsigned char>(word >> 8));
    }

    void appendDword(std::uint32_t dword)
    {
        appendWord(static_cast<std::uint16_t>(dword & 0xFFFF));
        appendWord(static_cast<std::uint16_t>(dword >> 16));
    }

    // With its terminating zero.
    void appendText(const std::u16string &text)
    {
        for (char16_t character : text)
            appendWord(character);
        appendWord(0);
    }

    std::vector<unsigned char> takeBytes() { return std::move(bytes); }

private:
    static std::uint16_t checkedWord(std::size_t value)
    {
        // Lengths are 16-bit fields, so anything past 0xFFFF throws length_error instead of
        // wrapping around.
        if (value > 0xFFFF)
            throw std::length_error("version block larger than 64 KiB");
        return static_cast<std::uint16_t>(value);
    }

    void alignToDword()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    std::vector<unsigned char> bytes;
};

std::uint32_t mostSignificant(const FileVersionParts &parts)
{
    // For parts {1, 2, 3, 4} this gives 0x00010002, and leastSignificant gives 0x00030004.
    return std::uint32_t{parts[0]} << 16 | parts[1];
}

std::uint32_t leastSignificant(const FileVersionParts &parts)
{
    return std::uint32_t{parts[2]} << 16 | parts[3];
}

void writeFixedFileInfo(BlockWriter &writer, const VersionBlockContent &content)
{
    // Thirteen dwords in the fixed info's field order, 52 bytes in all.
    writer.appendDword(versionapi::fixedFileInfoSignature);
    writer.appendDword(versionapi::fixedFileInfoStructVersion);
    writer.appendDword(mostSignificant(content.fileVersion));
    writer.appendDword(leastSignificant(content.fileVersion));
    writer.appendDword(mostSignificant(content.productVersion));
    writer.appendDword(leastSignificant(content.productVersion));
    writer.appendDword(fileFlagsMask);
    writer.appendDword(0); // flags
    writer.appendDword(fileOs);
    writer.appendDword(fileTypeApplication);
    writer.appendDword(0); // subtype
    writer.appendDword(0); // date, most significant
    writer.appendDword(0); // date, least significant
}

void writeStringFileInfo(BlockWriter &writer, const VersionBlockContent &content)
{
    const std::size_t info = writer.beginNode(u"StringFileInfo", 0, ValueType::Text);
    // The table's key is the translation node's language and code page written in hex, 0409 then
    // 04B0.
    const std::size_t table = writer.beginNode(u"040904B0", 0, ValueType::Text);
    for (const auto &[key, value] : content.strings) {
        // A text value's length counts its characters with the terminating zero.
        const std::size_t entry = writer.beginNode(key, value.size() + 1, ValueType::Text);
        writer.appendText(value);
        writer.endNode(entry);
    }
    writer.endNode(table);
    writer.endNode(info);
}

void writeVarFileInfo(BlockWriter &writer)
{
    const std::size_t info = writer.beginNode(u"VarFileInfo", 0, ValueType::Text);
    // A value length of 4 is the two words written below.
    const std::size_t translation = writer.beginNode(u"Translation", 4, ValueType::Binary);
    writer.appendWord(languageEnglishUnitedStates);
    writer.appendWord(codePageUnicode);
    writer.endNode(translation);
    writer.endNode(info);
}

} // namespace

std::vector<unsigned char> buildVersionBlock(const VersionBlockContent &content)
{
    BlockWriter writer;
    const std::size_t root = writer.beginNode(u"VS_VERSION_INFO",
                                              sizeof(versionapi::VS_FIXEDFILEINFO),
                                              ValueType::Binary);
    writeFixedFileInfo(writer, content);
    writeStringFileInfo(writer, content);
    writeVarFileInfo(writer);
    writer.endNode(root);
    return writer.takeBytes();
}
