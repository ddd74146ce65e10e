#pragma once
// The whole of one search run: the start screen, the phrase and result name,
// the existing-file question, the lock that keeps an import's swap out while
// the books are read, the result files, the 27 books, the summary.

#include <memory>

#include "common/bounded_string.h"
#include "console/console.h"
#include "files/file_services.h"
#include "search/book_table.h"
#include "search/scan_state.h"
#include "search/stop_search.h"

enum class Edition { Extended, Short };
// The exact search of the phrase's bytes, or the search of every form of
// its words through the folder's forms index (slownik\formy.txt).
enum class SearchMode { Exact, Forms };

class LineEditor;
// What sets one edition apart: its texts and whether it writes the context file.
struct EditionProfile;

// How long a search waits for an import to finish putting its files in
// place, in milliseconds: the swap itself takes milliseconds, so a lock held
// longer is held by something that will not let go soon.
inline constexpr long bookLockWaitMilliseconds = 10'000;

class SearchDriver {
public:
    // lockWaitMilliseconds: how long to wait for the books' lock (as for
    // FileServices::lockFolder).
    SearchDriver(Edition edition, Console& console, FileServices& files,
                 long lockWaitMilliseconds = bookLockWaitMilliseconds, SearchMode mode = SearchMode::Exact);
    ~SearchDriver();

    // Runs the search; returns the exit status: 0 after a completed search,
    // the DOS error number after a failed file or console operation (32: an
    // import held the books past the wait; 33: an import stopped halfway
    // through its swap; in the forms search 2 or 3: no index, 13: an index
    // that does not match the books), 255 after Ctrl+Break.
    int run();

private:
    struct ResultName {
        Text outName;
        char answer = ' ';  // t/T append, z/Z or a new name: create, ' ' when not asked
    };
    struct ResultFiles;
    // The forms search's index, query and tally, and the room it reads
    // the books into.
    struct FormsRun;

    // The steps of the run, in order; failures and Ctrl+Break leave them by exception.
    void search();
    void startScreen();
    Text askPhrase(LineEditor& editor);
    ResultName askResultName(LineEditor& editor);
    std::unique_ptr<FolderLock> lockBooks();
    void refuseUnfinishedSwap();
    ResultFiles openResultFiles(const ResultName& name);
    void searchBooks(ScanState& state, ResultFiles& results);
    void searchBook(const BookName& name, ScanState& state, ResultFiles& results);
    void showMissingBook(const BookName& name);
    void showBookStatus(const BookName& name);
    void showSummary(const ScanState& state);
    // The forms search's own steps: the index read at the start, and checked
    // against the books again once they are locked.
    void readFormsIndex();
    void checkFormsIndex();
    [[noreturn]] void refuseFormsIndex(std::string_view line, DosError error, std::string_view operation);
    void showFormsSummary();

    // The one error stop; returns the exit status.
    int stop(const DosFailure& failure);

    const EditionProfile& profile_;
    Console& console_;
    FileServices& files_;
    const long lockWait_;
    const SearchMode mode_;
    std::unique_ptr<FormsRun> forms_;  // in the forms search, once its index is read
    // The scan's SIMD level, chosen once for the run.
    const SimdLevel simd_;
};
