#pragma once

// Our own stand-in for the three Windows version-information calls, where the platform has
// none. The executable carries a block laid out as a Windows version resource in an ELF
// section of its own; these calls find it by reading the file's section headers.

#include <cstdint>

// The section that holds the block; a macro, as the section attribute needs a literal.
#define TAVOREN_VERSION_SECTION ".tavoren.version"

namespace versionapi {

using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LPCWSTR = const char16_t *;

constexpr DWORD fixedFileInfoSignature = 0xFEEF04BD;
constexpr DWORD fixedFileInfoStructVersion = 0x00010000;

// The fixed part of a version block, little-endian in the file.
struct VS_FIXEDFILEINFO
{
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// The size of the file's version block, or 0 when it has none. Sets *handle to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD *handle);

// Copies the file's version block into data; fails when it does not fit in length bytes.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, void *data);

// Answers the root block "\" only: its fixed part and that part's length in bytes.
BOOL VerQueryValueW(const void *block, LPCWSTR subBlock, void **value, UINT *length);

} // namespace versionapi
