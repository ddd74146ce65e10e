#pragma once
// Failed checks show a DosError as its DOS number.

#include <ostream>

#include "common/dos_error.h"

inline void PrintTo(DosError error, std::ostream* out) { *out << "DOS error " << static_cast<int>(error); }
