#pragma once
// One book's scan in either edition, written once for the driver, the tests
// and the benchmarks: with the verse context in the extended edition,
// without it in the short one.

#include "files/file_reader.h"
#include "search/book_table.h"
#include "search/reference_list.h"
#include "search/scan_state.h"
#include "search/verse_context.h"

// Scans the book called name, open in book, to its end, as the driver scans
// each book of the table: the context (null in the short edition) starts
// the book, and state takes its name. level as scanBook() takes it.
// Throws DosFailure on a failed read or write.
void scanEditionBook(ScanState& state, const BookName& name, FileReader& book, ReferenceList& list,
                     VerseContext* context, SimdLevel level);
