#pragma once
// One book's file and its scan in either edition, written once for the
// driver, the tests and the benchmarks: with the verse context in the
// extended edition, without it in the short one.

#include <memory>

#include "common/bounded_string.h"
#include "files/file_reader.h"
#include "files/file_services.h"
#include "search/reference_list.h"
#include "search/scan_state.h"
#include "search/verse_context.h"

// The existence test as the run uses it: false when no such file exists;
// any other failure of the test throws DosFailure ("find PATH").
bool fileExists(FileServices& files, const Text& dosPath);

// Opens a file for reading; throws DosFailure ("open PATH") on failure.
std::unique_ptr<ByteSource> openForReading(FileServices& files, const Text& dosPath);

// context is null in the short edition; level as scanBook() takes it.
// Throws DosFailure on a failed read or write.
void scanEditionBook(ScanState& state, FileReader& book, ReferenceList& list, VerseContext* context,
                     SimdLevel level);
