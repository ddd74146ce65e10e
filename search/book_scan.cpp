/*
 * Picks the scanBook instantiation at run time by whether context is null.
 */
#include "search/book_scan.h"

#include "search/book_scanner.h"

void scanEditionBook(ScanState& state, FileReader& book, ReferenceList& list, VerseContext* context,
                     SimdLevel level) {
    if (context) {
        scanBook(state, book, list, *context, level);
    } else {
        // A named object, because scanBook takes its context by non-const reference.
        NoContext none;
        scanBook(state, book, list, none, level);
    }
}
