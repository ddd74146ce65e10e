#pragma once
// A whole source read into memory, for the small files read at once (a
// journal, a book for --check, a source's head): the one loop that does it.

#include <cstdint>
#include <string>
#include <string_view>

#include "files/byte_stream.h"

// Up to limit bytes from the start of source (all of it by default). Throws
// DosFailure ("read PLACE") when a read fails. The source stays open.
std::string readAll(ByteSource& source, std::string_view place, std::size_t limit = SIZE_MAX);
