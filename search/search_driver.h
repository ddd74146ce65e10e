#pragma once
// The whole of one search run: the start screen, the phrase and result name,
// the existing-file question, the result files, the 27 books, the summary.

#include <cstdint>
#include <memory>

#include "common/bounded_string.h"
#include "console/console.h"
#include "files/file_services.h"
#include "files/write_queue.h"
#include "search/book_table.h"
#include "search/parallel_scan.h"
#include "search/scan_state.h"

enum class Edition { Extended, Short };

class LineEditor;
// What sets one edition apart: its texts and whether it writes the context file.
struct EditionProfile;

class SearchDriver {
public:
    // scanWorkers: threads that scan the books side by side (the screen and
    // the files come out the same); 0 scans them one after another here;
    // chooseWorkers: 0 for a text under parallelFromBytes, where starting the
    // threads costs more than they save, else defaultScanWorkers().
    static constexpr int chooseWorkers = -1;
    static constexpr std::uint64_t parallelFromBytes = 2 * 1024 * 1024;
    // Books scanned by the calling thread itself in a parallel scan.
    static constexpr std::size_t leadBooks = 1;
    SearchDriver(Edition edition, Console& console, FileServices& files, int scanWorkers = chooseWorkers,
                 ParallelScan::Limits limits = {});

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
    int workersFor(const BookTable& books);
    void searchBook(const BookName& name, ScanState& state, ResultFiles& results);
    void commitBook(ParallelScan& scan, std::size_t k, const BookName& name, ScanState& state,
                    ResultFiles& results);
    // The screen at a book's turn, the same however the books are scanned.
    void showMissingBook(const BookName& name);
    void showBookStatus(const BookName& name);
    void showSummary(const ScanState& state);
    void settleWrites();

    // The one error stop; returns the exit status.
    int stop(const DosFailure& stopped);

    const EditionProfile& profile_;
    Console& console_;
    FileServices& files_;
    int scanWorkers_;
    ParallelScan::Limits limits_;
    // The result files' writes, when the books are scanned side by side;
    // it outlives the files' writers.
    std::unique_ptr<WriteQueue> writes_;
};
