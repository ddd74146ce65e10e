#pragma once
// DOS names and paths as bytes: how DOS splits a path, which names it
// refuses, and how it compares names (case-insensitively, with patterns).
// No file system is touched here.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/dos_error.h"

// A DOS path cut at its separators ('\' and '/' both separate, as for DOS).
// The views point into the path text.
struct DosPath {
    std::vector<std::string_view> directories;  // from the data directory down
    std::string_view name;                      // the last component
};

// Splits text into path. PathNotFound when DOS could find no such path: an
// empty component (an empty path, a doubled or trailing separator), a
// character DOS refuses in a name (control codes, " : < > |), or a wildcard
// in a directory. path is filled in all the same.
DosError splitDosPath(std::string_view text, DosPath& path);

// True when a name holds '?' or '*'.
bool isPattern(std::string_view name);

// A byte of a name in upper case as DOS compares names: ASCII letters and the
// Polish letters of code page 852 fold; every other byte is its own fold.
std::uint8_t foldName(char c);

// Equal up to case.
bool sameName(std::string_view a, std::string_view b);

// '?' takes one byte, '*' any run of bytes (none included); other bytes
// compare as in sameName.
bool matchesPattern(std::string_view pattern, std::string_view name);
