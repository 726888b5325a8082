#pragma once

// Lays out a version block as a Windows version resource: the root "VS_VERSION_INFO" with
// its fixed part, a string table for English (United States) in Unicode, and the matching
// translation. The build embeds such a block in the executable; tests make their own.

#include "fileversion.h"

#include <string>
#include <utility>
#include <vector>

struct VersionBlockContent
{
    FileVersionParts fileVersion;
    FileVersionParts productVersion;
    // Key and value, in the order they appear in the string table.
    std::vector<std::pair<std::u16string, std::u16string>> strings;
};

std::vector<unsigned char> buildVersionBlock(const VersionBlockContent &content);
