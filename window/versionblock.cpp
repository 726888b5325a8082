// The executable's version block, in the section where the version layer looks for it.
// Nothing refers to it, so it is marked to survive the compiler and --gc-sections.

#include "versionapi.h"

#if defined(__has_attribute)
#if __has_attribute(retain)
#define TAVOREN_RETAIN __attribute__((retain))
#endif
#endif
#ifndef TAVOREN_RETAIN
#define TAVOREN_RETAIN
#endif

namespace {

__attribute__((used, section(TAVOREN_VERSION_SECTION))) TAVOREN_RETAIN
const unsigned char versionBlock[] = {
#include "versionblock.inc"
};

} // namespace
