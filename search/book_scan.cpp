#include "search/book_scan.h"

#include "search/book_scanner.h"

bool fileExists(FileServices& files, const Text& dosPath) {
    const DosError error = files.findFile(dosPath);
    if (meansMissing(error)) return false;
    check(error, "find", dosPath.str());
    return true;
}

std::unique_ptr<ByteSource> openForReading(FileServices& files, const Text& dosPath) {
    std::unique_ptr<ByteSource> source;
    check(files.openRead(dosPath, source), "open", dosPath.str());
    return source;
}

void scanEditionBook(ScanState& state, FileReader& book, ReferenceList& list, VerseContext* context,
                     SimdLevel level) {
    if (context) {
        scanBook(state, book, list, *context, level);
    } else {
        NoContext none;
        scanBook(state, book, list, none, level);
    }
}
