/*
 * Provides the three version calls outside Windows by reading the version block from a named
 * section of a 64-bit little-endian ELF executable. loadVersionBlock turns the UTF-16 path into
 * UTF-8 and opens the file read-only. It then finds the section through the ELF section table,
 * reads the block's length from the section's first two bytes, then the block itself, and accepts
 * it only if findRootValue finds a consistent VS_VERSION_INFO root. Ranges taken from the file are
 * checked with fitsIn against the file size before they are read. The size and copy calls each
 * load and check the file afresh.
 */
#include "versionapi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace versionapi {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::u16string_view rootKey = u"VS_VERSION_INFO";
constexpr std::size_t nodeHeaderSize = 6; // wLength, wValueLength, wType
// The end of the root key is 6 + (15 + 1) × 2 = 38 bytes; rounding up to four puts the root value
// at 40.
constexpr std::size_t rootKeyEnd = nodeHeaderSize + (rootKey.size() + 1) * sizeof(char16_t);

constexpr std::size_t elfHeaderSize = 64;
constexpr std::size_t sectionHeaderSize = 64;
constexpr unsigned char elfClass64 = 2;
constexpr unsigned char elfLittleEndian = 1;
constexpr std::uint32_t sectionTypeProgramBits = 1;
// If the macro is a string literal, sizeof counts its terminating zero, so only an exact section
// name matches, not a longer one starting with it.
constexpr std::string_view sectionName{TAVOREN_VERSION_SECTION, sizeof TAVOREN_VERSION_SECTION};

std::uint16_t readU16(const unsigned char *bytes)
{
    // Little-endian: the bytes 0x34, 0x12 give 0x1234. readU32 and readU64 join their halves the
    // same way.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t readU32(const unsigned char *bytes)
{
    return readU16(bytes) | std::uint32_t{readU16(bytes + 2)} << 16;
}

std::uint64_t readU64(const unsigned char *bytes)
{
    return readU32(bytes) | std::uint64_t{readU32(bytes + 4)} << 32;
}

bool fitsIn(std::uint64_t offset, std::uint64_t length, std::uint64_t total)
{
    // Compares the length with the room left rather than adding offset and length, so large values
    // cannot overflow the sum. Offset 10 with length 5 fits a total of 15; length 6 does not.
    return offset <= total && length <= total - offset;
}

void appendUtf8(std::string &text, char32_t character)
{
    if (character < 0x80) {
        text += static_cast<char>(character);
        return;
    }
    // For example, U+00E9 needs one continuation byte: the lead is 0xC0 | 0xE9 >> 6 = 0xC3 and the
    // continuation byte is 0x80 | 0x29 = 0xA9.
    const int continuationBytes = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
    const unsigned char leadMarks[] = {0, 0xC0, 0xE0, 0xF0};
    text += static_cast<char>(leadMarks[continuationBytes] | character >> 6 * continuationBytes);
    for (int shift = 6 * (continuationBytes - 1); shift >= 0; shift -= 6)
        text += static_cast<char>(0x80 | (character >> shift & 0x3F));
}

// File names are bytes here; Qt and the desktop write them in UTF-8.
std::optional<std::string> utf8FromUtf16(const char16_t *text)
{
    std::string result;
    for (; *text != 0; ++text) {
        char32_t character = *text;
        // A high surrogate must be followed by a low one; 0xD83D 0xDE00 combines to 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. A high surrogate just before the end meets the
        // terminating zero at text[1], which fails the range test.
        if (character >= 0xD800 && character <= 0xDBFF) {
            const char32_t low = text[1];
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            character = 0x10000 + ((character - 0xD800) << 10) + (low - 0xDC00);
            ++text;
        } else if (character >= 0xDC00 && character <= 0xDFFF) {
            return std::nullopt;
        }
        appendUtf8(result, character);
    }
    return result;
}

class ReadOnlyFile
{
public:
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    explicit ReadOnlyFile(const std::string &path)
        : descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
    }
    ~ReadOnlyFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    // Only regular files give a size; FIFOs, directories, devices and a failed open give nothing.
    std::optional<std::uint64_t> regularFileSize() const
    {
        struct stat status;
        if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
            return std::nullopt;
        return static_cast<std::uint64_t>(status.st_size);
    }

    bool readAt(std::uint64_t offset, void *data, std::size_t length) const
    {
        auto *target = static_cast<unsigned char *>(data);
        while (length > 0) {
            const ssize_t count = ::pread(descriptor, target, length, static_cast<off_t>(offset));
            // Interrupted reads are retried, and reaching the end of the file before all the bytes
            // are read fails the whole read.
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            target += count;
            offset += static_cast<std::uint64_t>(count);
            length -= static_cast<std::size_t>(count);
        }
        return true;
    }

private:
    int descriptor;
};

struct FileRange
{
    std::uint64_t offset;
    std::uint64_t size;
};

FileRange sectionRange(const unsigned char *sectionHeader)
{
    return {readU64(sectionHeader + 0x18), readU64(sectionHeader + 0x20)};
}

bool hasSectionName(const ReadOnlyFile &file, const FileRange &names, std::uint32_t nameOffset)
{
    char name[sectionName.size()];
    return fitsIn(nameOffset, sizeof name, names.size)
           && file.readAt(names.offset + nameOffset, name, sizeof name)
           && sectionName == std::string_view(name, sizeof name);
}

// Only 64-bit little-endian files are read; anything else has no version section.
std::optional<FileRange> findVersionSection(const ReadOnlyFile &file, std::uint64_t fileSize)
{
    unsigned char header[elfHeaderSize];
    if (!fitsIn(0, sizeof header, fileSize) || !file.readAt(0, header, sizeof header)
        || std::memcmp(header, "\x7f" "ELF", 4) != 0 || header[4] != elfClass64
        || header[5] != elfLittleEndian) {
        return std::nullopt;
    }
    // Section table offset, entry size, entry count and the index of the section that holds the
    // names, all taken from the 64-bit ELF header.
    const std::uint64_t tableOffset = readU64(header + 0x28);
    const std::uint16_t entrySize = readU16(header + 0x3A);
    const std::uint16_t sectionCount = readU16(header + 0x3C);
    const std::uint16_t namesIndex = readU16(header + 0x3E);
    // An empty table fails here too, because no names index can be below a count of zero.
    if (entrySize != sectionHeaderSize || namesIndex >= sectionCount)
        return std::nullopt;

    Bytes table(std::size_t{sectionCount} * sectionHeaderSize);
    if (!fitsIn(tableOffset, table.size(), fileSize)
        || !file.readAt(tableOffset, table.data(), table.size())) {
        return std::nullopt;
    }
    const FileRange names = sectionRange(table.data() + namesIndex * sectionHeaderSize);
    if (!fitsIn(names.offset, names.size, fileSize))
        return std::nullopt;

    // The first progbits section with the name is taken. If its range lies outside the file, the
    // search ends with nothing and later sections are not tried.
    for (std::size_t index = 0; index < sectionCount; ++index) {
        const unsigned char *entry = table.data() + index * sectionHeaderSize;
        if (readU32(entry + 4) != sectionTypeProgramBits
            || !hasSectionName(file, names, readU32(entry))) {
            continue;
        }
        const FileRange section = sectionRange(entry);
        if (!fitsIn(section.offset, section.size, fileSize))
            return std::nullopt;
        return section;
    }
    return std::nullopt;
}

struct RootValue
{
    std::size_t offset;
    std::uint16_t length;
};

// The root's value, when the available bytes start with a consistent root node.
std::optional<RootValue> findRootValue(const unsigned char *block, std::size_t available)
{
    if (available < rootKeyEnd)
        return std::nullopt;
    // The block's own length must cover the header and the root key, and must fit in the bytes
    // available.
    const std::size_t blockLength = readU16(block);
    if (blockLength < rootKeyEnd || blockLength > available)
        return std::nullopt;
    for (std::size_t index = 0; index <= rootKey.size(); ++index) {
        const char16_t expected = index < rootKey.size() ? rootKey[index] : u'\0';
        if (readU16(block + nodeHeaderSize + index * sizeof(char16_t)) != expected)
            return std::nullopt;
    }
    const RootValue value{(rootKeyEnd + 3) & ~std::size_t{3}, readU16(block + 2)};
    if (!fitsIn(value.offset, value.length, blockLength))
        return std::nullopt;
    // A value long enough to hold a signature must begin with the fixed info's signature; shorter
    // values are accepted as they are.
    if (value.length >= sizeof(DWORD)
        && readU32(block + value.offset) != fixedFileInfoSignature) {
        return std::nullopt;
    }
    return value;
}

std::optional<Bytes> loadVersionBlock(LPCWSTR fileName)
{
    // A null name or a path with an unpaired surrogate gives nothing.
    const std::optional<std::string> path = fileName ? utf8FromUtf16(fileName) : std::nullopt;
    if (!path)
        return std::nullopt;
    const ReadOnlyFile file(*path);
    const std::optional<std::uint64_t> fileSize = file.regularFileSize();
    if (!fileSize)
        return std::nullopt;
    const std::optional<FileRange> section = findVersionSection(file, *fileSize);
    unsigned char lengthBytes[2];
    // The block is read in two steps, its length first, so that only the block's own bytes are
    // taken, not the whole section.
    if (!section || section->size < sizeof lengthBytes
        || !file.readAt(section->offset, lengthBytes, sizeof lengthBytes)) {
        return std::nullopt;
    }
    Bytes block(readU16(lengthBytes));
    if (block.size() > section->size || !file.readAt(section->offset, block.data(), block.size())
        || !findRootValue(block.data(), block.size())) {
        return std::nullopt;
    }
    return block;
}

bool isRootPath(LPCWSTR subBlock)
{
    // An empty path and any run of backslashes count as the root.
    for (; *subBlock != 0; ++subBlock) {
        if (*subBlock != u'\\')
            return false;
    }
    return true;
}

} // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD *handle)
{
    // The handle is set to zero when one is given; GetFileVersionInfoW ignores it.
    if (handle)
        *handle = 0;
    const std::optional<Bytes> block = loadVersionBlock(fileName);
    return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD /*handle*/, DWORD length, void *data)
{
    const std::optional<Bytes> block = loadVersionBlock(fileName);
    // The buffer must hold the whole block; a smaller length fails before anything is written.
    if (!data || !block || block->size() > length)
        return false;
    std::memcpy(data, block->data(), block->size());
    return true;
}

BOOL VerQueryValueW(const void *block, LPCWSTR subBlock, void **value, UINT *length)
{
    if (!block || !subBlock || !value || !length || !isRootPath(subBlock))
        return false;
    const auto *bytes = static_cast<const unsigned char *>(block);
    // Like the platform's call, this trusts the block's own length: GetFileVersionInfoW
    // wrote a checked block into a buffer at least that long.
    const std::optional<RootValue> root = findRootValue(bytes, readU16(bytes));
    // A root with no value gives false, so a successful query always returns a non-empty value.
    if (!root || root->length == 0)
        return false;
    *value = const_cast<unsigned char *>(bytes + root->offset);
    *length = root->length;
    return true;
}

} // namespace versionapi
