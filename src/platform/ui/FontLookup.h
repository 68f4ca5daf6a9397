#pragma once

#include <string>

// Finds a font file by family through fontconfig, the way the desktop finds its fonts, so the
// game works wherever the system keeps them.
namespace FontLookup {

// The file of the family (bold or regular) when fontconfig knows it; else fallbackFile when
// that exists; else empty, with one line in error saying what was looked for and what provides
// it.
std::string Find(const std::string& family, bool bold, const std::string& fallbackFile,
                 std::string& error);

}  // namespace FontLookup
