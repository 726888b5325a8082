// Built with mingw-w64 and run under wine by the Windows check. Reads its own version with
// the program's procedure; given "details" and string keys, also reports what the platform
// finds in its resources: the raw version block, the strings, the translation, the
// languages of the version block and of the icon group, and the icon group's image count.

#include "fileversion.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The standard resource type numbers for icon groups and version information.
constexpr WORD iconGroupType = 14;
constexpr WORD versionType = 16;
constexpr WORD versionId = 1;

std::u16string ownPath()
{
    // 32768 wide characters covers the longest paths Windows allows. A null module handle asks for
    // the running program's own file.
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), buffer.size());
    // The returned length excludes the terminating null, so the string holds just the path.
    return std::u16string(reinterpret_cast<const char16_t *>(buffer.data()), length);
}

std::string utf8(const wchar_t *text, int length)
{
    // Each UTF-16 unit turns into at most three UTF-8 bytes, so 4 * length + 1 always suffices. A
    // failed conversion returns 0 and leaves an empty string.
    std::string result(4 * length + 1, '\0');
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(),
                                         result.size(), nullptr, nullptr);
    result.resize(size > 0 ? size : 0);
    return result;
}

void printVersion(const std::u16string &path)
{
    const std::optional<FileVersionParts> parts = readFileVersionParts(path);
    std::printf("version=");
    // The "version=" line is printed even when nothing was read, so a missing version shows up as
    // an empty value.
    if (parts)
        std::printf("%u.%u.%u.%u", (*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]);
    std::printf("\n");
}

std::vector<unsigned char> versionBlock(const std::u16string &path)
{
    const auto widePath = reinterpret_cast<const wchar_t *>(path.c_str());
    // A size of 0 gives an empty buffer, and both that and a failed read return an empty block.
    std::vector<unsigned char> buffer(GetFileVersionInfoSizeW(widePath, nullptr));
    if (buffer.empty() || !GetFileVersionInfoW(widePath, 0, buffer.size(), buffer.data()))
        return {};
    return buffer;
}

void printRawBlock(const std::vector<unsigned char> &block)
{
    // The first little-endian word is the block's own length. Printing stops there, or at the end
    // of the buffer if it is shorter, since the buffer may be larger than the block.
    const std::size_t length = block.size() < 2 ? 0 : block[0] | block[1] << 8;
    std::printf("block=");
    for (std::size_t index = 0; index < length && index < block.size(); ++index)
        std::printf("%02x", block[index]);
    std::printf("\n");
}

bool queryValue(std::vector<unsigned char> &block, const std::wstring &subBlock, void **value,
                UINT *length)
{
    // An empty block is never passed to VerQueryValueW.
    return !block.empty() && VerQueryValueW(block.data(), subBlock.c_str(), value, length);
}

void printString(std::vector<unsigned char> &block, const char *key)
{
    // The key is widened one char at a time, so only ASCII keys come through intact.
    const std::wstring subBlock =
        L"\\StringFileInfo\\040904B0\\" + std::wstring(key, key + std::strlen(key));
    void *value = nullptr;
    UINT length = 0;
    std::printf("string %s=", key);
    if (queryValue(block, subBlock, &value, &length) && length > 0)
        std::printf("%s", utf8(static_cast<const wchar_t *>(value), length - 1).c_str());
    std::printf("\n");
}

void printTranslation(std::vector<unsigned char> &block)
{
    void *value = nullptr;
    UINT length = 0;
    std::printf("translation=");
    // The value is a pair of words, a language then a code page, so 4 bytes are needed for the
    // first pair.
    if (queryValue(block, L"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        const auto *words = static_cast<const WORD *>(value);
        std::printf("%04x %04x", words[0], words[1]);
    }
    std::printf("\n");
}

BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list)
{
    // The list argument carries the vector's address. Returning TRUE keeps the enumeration going
    // over every language.
    reinterpret_cast<std::vector<WORD> *>(list)->push_back(language);
    return TRUE;
}

void printLanguages(const char *what, LPCWSTR type, LPCWSTR name)
{
    std::vector<WORD> languages;
    EnumResourceLanguagesW(nullptr, type, name, collectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    std::printf("%s-languages=", what);
    for (std::size_t index = 0; index < languages.size(); ++index)
        std::printf(index == 0 ? "%04x" : " %04x", languages[index]);
    std::printf("\n");
}

void printIconImageCount()
{
    const HRSRC resource = FindResourceW(nullptr, L"IDI_ICON1", MAKEINTRESOURCEW(iconGroupType));
    const HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    const auto *group = static_cast<const WORD *>(loaded ? LockResource(loaded) : nullptr);
    std::printf("icon-images=");
    // A group starts with three words, reserved, type and count, so the size check ensures that
    // the count is present.
    if (group && SizeofResource(nullptr, resource) >= 3 * sizeof(WORD))
        std::printf("%u", group[2]); // reserved, type, count
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    const std::u16string path = ownPath();
    printVersion(path);
    // Without "details" only the version line is printed.
    if (argc < 2 || std::string(argv[1]) != "details")
        return 0;

    std::vector<unsigned char> block = versionBlock(path);
    printRawBlock(block);
    // Arguments after "details" are string keys, each printed on its own line.
    for (int index = 2; index < argc; ++index)
        printString(block, argv[index]);
    printTranslation(block);
    printLanguages("version", MAKEINTRESOURCEW(versionType), MAKEINTRESOURCEW(versionId));
    printLanguages("icon", MAKEINTRESOURCEW(iconGroupType), L"IDI_ICON1");
    printIconImageCount();
    return 0;
}
