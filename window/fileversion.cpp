/*
 * Reads an executable's fixed file version through three version calls in order: ask the block's
 * size, copy the block into a buffer of that size, then query the root for the fixed info. On
 * Windows these are the platform's calls; elsewhere they are versionapi's, which take the same
 * UTF-16 path.
 */
#include "fileversion.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "versionapi.h"
using namespace versionapi;
#endif

#include <cstring>
#include <vector>

namespace {

// Both APIs take UTF-16 paths; only the character type differs (wchar_t on Windows).
LPCWSTR wide(const char16_t *text)
{
    return reinterpret_cast<LPCWSTR>(text);
}

std::uint16_t highPart(DWORD value)
{
    return static_cast<std::uint16_t>(value >> 16);
}

std::uint16_t lowPart(DWORD value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

} // namespace

std::optional<FileVersionParts> readFileVersionParts(const std::u16string &executablePath)
{
    const LPCWSTR path = wide(executablePath.c_str());
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    if (size == 0)
        return std::nullopt;

    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data()))
        return std::nullopt;

    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), wide(u"\\"), &value, &length)
        || length < sizeof(VS_FIXEDFILEINFO)) {
        return std::nullopt;
    }

    VS_FIXEDFILEINFO info;
    std::memcpy(&info, value, sizeof info);
    // For example, dwFileVersionMS 0x00010002 and dwFileVersionLS 0x00030004 give {1, 2, 3, 4}.
    return FileVersionParts{highPart(info.dwFileVersionMS), lowPart(info.dwFileVersionMS),
                            highPart(info.dwFileVersionLS), lowPart(info.dwFileVersionLS)};
}
