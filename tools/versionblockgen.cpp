// Writes the executable's version block at build time, as bytes for a C++ array initialiser
// and as the raw block, which the Windows check compares with the resource compiler's.
//
// versionblockgen INITIALISER RAW FILE_VERSION PRODUCT_VERSION [KEY VALUE]...
// Versions are written a.b.c.d; keys and values are the string table's, in order, in ASCII.

#include "fileversionblock.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

std::optional<FileVersionParts> parseVersion(const std::string &text)
{
    FileVersionParts parts{};
    std::istringstream stream(text);
    for (std::size_t index = 0; index < parts.size(); ++index) {
        unsigned long part = 0;
        if ((index > 0 && stream.get() != '.') || !(stream >> part) || part > 0xFFFF)
            return std::nullopt;
        parts[index] = static_cast<std::uint16_t>(part);
    }
    // Anything after the fourth number, as in "1.2.3.4.5", makes the whole text invalid.
    if (stream.peek() != std::char_traits<char>::eof())
        return std::nullopt;
    return parts;
}

std::optional<std::u16string> utf16FromAscii(const std::string &text)
{
    std::u16string result;
    for (char character : text) {
        // Each ASCII byte becomes the UTF-16 code unit of the same value; any byte above 0x7F
        // rejects the whole text.
        if (static_cast<unsigned char>(character) > 0x7F)
            return std::nullopt;
        result += static_cast<char16_t>(character);
    }
    return result;
}

void writeInitialiser(std::ostream &out, const std::vector<unsigned char> &block)
{
    char hex[8];
    for (std::size_t index = 0; index < block.size(); ++index) {
        // Each byte takes five characters plus the terminating zero, which fits the eight of hex.
        // There are twelve bytes per line, and every byte keeps its comma, including the last,
        // which an initialiser list accepts.
        std::snprintf(hex, sizeof hex, "0x%02x,", block[index]);
        out << hex << ((index + 1) % 12 == 0 ? "\n" : " ");
    }
    out << '\n';
}

int fail(const std::string &message)
{
    std::cerr << "versionblockgen: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Four fixed arguments follow the program name, then only whole KEY VALUE pairs. So argc 5 has
    // no strings, 7 has one pair, and 6 is rejected.
    if (argc < 5 || (argc - 5) % 2 != 0)
        return fail("usage: versionblockgen INITIALISER RAW FILE_VERSION PRODUCT_VERSION "
                    "[KEY VALUE]...");
    const std::optional<FileVersionParts> fileVersion = parseVersion(argv[3]);
    const std::optional<FileVersionParts> productVersion = parseVersion(argv[4]);
    if (!fileVersion || !productVersion)
        return fail("versions must be four numbers from 0 to 65535 joined by '.'");

    VersionBlockContent content{*fileVersion, *productVersion, {}};
    for (int index = 5; index < argc; index += 2) {
        const std::optional<std::u16string> key = utf16FromAscii(argv[index]);
        const std::optional<std::u16string> value = utf16FromAscii(argv[index + 1]);
        if (!key || !value)
            return fail(std::string("not ASCII: ") + argv[index]);
        content.strings.emplace_back(*key, *value);
    }

    try {
        // The block is built before either output file is opened. A block too large for its 16-bit
        // lengths throws here and leaves both files untouched.
        const std::vector<unsigned char> block = buildVersionBlock(content);
        std::ofstream initialiser(argv[1]);
        writeInitialiser(initialiser, block);
        std::ofstream raw(argv[2], std::ios::binary);
        raw.write(reinterpret_cast<const char *>(block.data()),
                  static_cast<std::streamsize>(block.size()));
        // Flushing reports a failure from opening or writing either stream.
        if (!initialiser.flush() || !raw.flush())
            return fail("cannot write the output files");
    } catch (const std::exception &error) {
        return fail(error.what());
    }
    return 0;
}
