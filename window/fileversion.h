#pragma once

// The fixed file version of an executable, read from its version block. Free of Qt, so that
// the Windows build can be checked on its own: there it calls the platform's version API,
// elsewhere our own layer of the same three calls (versionapi.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Most significant part first: the halves of dwFileVersionMS, then those of dwFileVersionLS.
using FileVersionParts = std::array<std::uint16_t, 4>;

// Nothing when the executable at the path gives no version.
std::optional<FileVersionParts> readFileVersionParts(const std::u16string &executablePath);
