/*
 * Turns a context pointer that may be null into one of scanBook's two instantiations.
 */
#include "search/book_scan.h"

#include "search/book_scanner.h"

void scanEditionBook(ScanState& state, const BookName& name, FileReader& book, ReferenceList& list,
                     VerseContext* context, SimdLevel level) {
    // Set before the scan, which hands state to list at each hit.
    state.setBookName(name);
    if (context) {
        context->startBook();
        scanBook(state, book, list, *context, level);
    } else {
        NoContext none;
        scanBook(state, book, list, none, level);
    }
}
