#pragma once
// The readers of the Bible forms. Each reads its source as a stream (memory
// stays bounded however large it is), hands every verse to the sink in the
// source's order, and throws ImportRefused with the place when the source is
// not of its form or is broken; a failed read throws DosFailure. A verse
// (or a line, or an entry) over maxVerseBytes refuses: no Bible holds one.
// The text handed on has the form's line ends and tabs as spaces, and the
// lines it stands on; a bridge is one record, its lastVerse above its
// verse; a heading is no record. A colophon (OSIS <div type="colophon">, in
// an OSIS file or in an imp entry's markup, and USFM's \cls) is no verse
// text: it is dropped and told to the sink; CSV cannot mark one.

#include <optional>
#include <string>
#include <string_view>

#include "files/byte_stream.h"
#include "import/verse_record.h"

enum class SourceForm { Imp, Csv, Osis, Usfm };

// The form's name as the command line and the report spell it: "imp", "csv", "osis", "usfm".
std::string_view formName(SourceForm form);
std::optional<SourceForm> formFromName(std::string_view name);

// The form recognised from the first bytes of a source (a line beginning
// "$$$", an XML root "osis", a "\id" marker, a CSV header row); none when
// it is none of them. A leading UTF-8 byte order mark is skipped.
std::optional<SourceForm> recogniseForm(std::string_view head);

// file: the source's name for places; a reader keeps its own copy. A USFM
// folder is read one file at a time, each a book, by readUsfm (a file that
// holds several books, each after its own \id, is read too).
void readImp(ByteSource& source, const std::string& file, VerseSink& sink);
void readCsv(ByteSource& source, const std::string& file, VerseSink& sink);
void readOsis(ByteSource& source, const std::string& file, VerseSink& sink);
void readUsfm(ByteSource& source, const std::string& file, VerseSink& sink);
