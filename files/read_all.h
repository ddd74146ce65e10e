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

// The same, appended to bytes: the bytes are read straight into its room,
// so that a buffer used again, or given room for a known size beforehand,
// is neither copied nor moved (room for one byte more than the size lets
// the read that finds the end find it there).
void readAllInto(ByteSource& source, std::string_view place, std::string& bytes, std::size_t limit = SIZE_MAX);
