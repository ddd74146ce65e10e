#pragma once
// The scan of one book: recognises chapter headings ("ROZDZIA" and a number)
// and verse numbers, finds every occurrence of the phrase, and writes each
// as a reference to the reference list. One forward pass over the reader.

#include "platform/file_reader.h"
#include "search/context_hooks.h"
#include "search/reference_list.h"
#include "search/scan_state.h"

// Reads book to its end (26), updating state. Context is NoContext or
// VerseContext (see context_hooks.h). Throws DosFailure on a failed read or write.
template <class Context>
void scanBook(ScanState& state, FileReader& book, ReferenceList& list, Context& context);
