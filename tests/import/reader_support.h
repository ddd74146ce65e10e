#pragma once
// Runs a reader over bytes held in memory and renders what it handed on as
// text, so that a case compares one string: each verse as
// "BOOK C:V[-LAST] @LINE text" (white space runs as one space, as the
// importer reads them), each notice as "notice @LINE: message", each
// colophon dropped as "colophon @LINE", a refusal as
// "refused @LINE BOOK C:V: message".

#include <cstddef>
#include <string>
#include <string_view>

#include "files/byte_stream.h"
#include "import/verse_record.h"

using Reader = void (*)(ByteSource& source, const std::string& file, VerseSink& sink);

// The reader's records and notices over bytes served piece bytes at a time.
std::string readRendered(Reader reader, std::string_view bytes, std::size_t piece = std::string_view::npos);

// White space runs as one space, trimmed.
std::string collapsed(std::string_view text);

// The block sizes a reader is fed, whole last.
inline constexpr std::size_t pieceSizes[] = {1, 2, 3, 7, std::string_view::npos};
