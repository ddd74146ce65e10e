#pragma once
// The whole of one search run: the start screen, the phrase and result name,
// the existing-file question, the result files, the 27 books, the summary.

#include "common/bounded_string.h"
#include "console/console.h"
#include "files/file_services.h"
#include "search/book_table.h"
#include "search/scan_state.h"
#include "search/stop_search.h"

enum class Edition { Extended, Short };

class LineEditor;
// What sets one edition apart: its texts and whether it writes the context file.
struct EditionProfile;

class SearchDriver {
public:
    SearchDriver(Edition edition, Console& console, FileServices& files);

    // Runs the search; returns the exit status: 0 after a completed search,
    // the DOS error number after a failed file or console operation, 255
    // after Ctrl+Break.
    int run();

private:
    struct ResultName {
        Text outName;
        char answer = ' ';  // t/T append, z/Z or a new name: create, ' ' when not asked
    };
    struct ResultFiles;

    // The steps of the run, in order; failures and Ctrl+Break leave them by exception.
    void search();
    Text startScreen(LineEditor& editor);
    ResultName askResultName(LineEditor& editor);
    ResultFiles openResultFiles(const ResultName& name);
    void searchBooks(ScanState& state, ResultFiles& results);
    void searchBook(const BookName& name, ScanState& state, ResultFiles& results);
    void showMissingBook(const BookName& name);
    void showBookStatus(const BookName& name);
    void showSummary(const ScanState& state);

    // The one error stop; returns the exit status.
    int stop(const DosFailure& failure);

    const EditionProfile& profile_;
    Console& console_;
    FileServices& files_;
    // The scan's SIMD level, chosen once for the run.
    const SimdLevel simd_;
};
