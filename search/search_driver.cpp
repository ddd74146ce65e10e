#include "search/search_driver.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/dos_error.h"
#include "common/swap_journal.h"
#include "editor/line_editor.h"
#include "files/dos_name.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "files/read_all.h"
#include "search/book_scan.h"
#include "search/forms_book.h"
#include "search/forms_index.h"
#include "search/forms_query.h"
#include "search/forms_screen.h"
#include "search/reference_list.h"
#include "search/verse_context.h"
#include "search/verse_reader.h"

struct EditionProfile {
    std::string_view banner;        // row 21
    std::string_view formsBanner;   // row 21 of the forms search
    std::string_view question;      // after "Taki plik juz istnieje. "
    bool questionLineEnd;
    std::string_view questionRow5;  // empty: none
    bool writesContext;             // slownik\wrs\NAME.wrs besides the reference list
};

namespace {

constexpr int breakStatus = 255;

constexpr std::string_view referenceDir = "slownik\\dat\\";
constexpr std::string_view contextDir = "slownik\\wrs\\";
// The folder whose lock an import's swap takes while it renames the books:
// a search holds it shared while it reads them.
constexpr std::string_view lockedFolder = "slownik";
constexpr std::string_view unfinishedSwapLine = "Przerwany import: uruchom ntsearch-import --recover .";
constexpr std::string_view missingIndexLine = "Brak indeksu form: uruchom ntsearch-import --index .";
constexpr std::string_view staleIndexLine = "Indeks form nieaktualny: uruchom ntsearch-import --index .";

constexpr EditionProfile extendedProfile{
    "Wersja rozszerzona.",
    "Wersja rozszerzona. Wszystkie formy.",
    "Czy dopisacac informacje o wyrazeniu do podanego pliku t/n/z ?",
    true,
    "   z - kasowanie starej zawartosci pliku",
    true,
};
constexpr EditionProfile shortProfile{
    "Wersja skrocona.",
    "Wersja skrocona. Wszystkie formy.",
    "Czy dopisacac informacje o wyrazeniu do podanego pliku t/n/z",
    false,
    "",
    false,
};

bool isAppend(char answer) { return answer == 't' || answer == 'T'; }
bool isEmptying(char answer) { return answer == 'z' || answer == 'Z'; }
bool isAnswer(std::uint8_t key) {
    switch (key) {
        case 't': case 'T': case 'n': case 'N': case 'z': case 'Z': return true;
        default: return false;
    }
}

// The existence test as the run uses it: false when no such file exists;
// any other failure of the test throws DosFailure ("find PATH").
bool fileExists(FileServices& files, const Text& dosPath) {
    const DosError error = files.findFile(dosPath);
    if (meansMissing(error)) return false;
    throwOnFailure(error, "find", dosPath.str());
    return true;
}

// Throws DosFailure ("open PATH") on failure.
std::unique_ptr<ByteSource> openForReading(FileServices& files, const Text& dosPath) {
    std::unique_ptr<ByteSource> source;
    throwOnFailure(files.openRead(dosPath, source), "open", dosPath.str());
    return source;
}


Text referencePath(const Text& outName) { return concat({referenceDir, outName, ".dat"}); }
Text contextPath(const Text& outName) { return concat({contextDir, outName, ".wrs"}); }

// A result file opened as the answer says: appended to on t/T, else created
// new. When appending, the file is not changed before FileWriter::begin().
std::unique_ptr<ByteSink> openSink(FileServices& files, const Text& path, char answer) {
    std::unique_ptr<ByteSink> sink;
    if (isAppend(answer))
        throwOnFailure(files.openAppend(path, sink), "append", path.str());
    else
        throwOnFailure(files.create(path, sink), "create", path.str());
    return sink;
}

// A result file with what writes into it.
struct ReferenceOutput {
    ReferenceOutput(std::unique_ptr<ByteSink> sink, const Text& path) : file(std::move(sink), path.str()) {}
    FileWriter file;
    ReferenceList list{file};
};
struct ContextOutput {
    ContextOutput(std::unique_ptr<ByteSink> sink, const Text& path, SimdLevel level)
        : file(std::move(sink), path.str()), verses(file, level) {}
    FileWriter file;
    VerseContext verses;
};

// Whether the books stand as the index's header says they stood when it
// was made: each book of the table that the header names has the size and
// time it gives, and every other one is missing (as rsync's quick check
// tells a changed file). A header that names a file the table does not is
// no index of these books. Throws DosFailure ("find BOOK") when a book's
// stamp cannot be had.
bool booksMatch(FileServices& files, const FormsIndexView& index) {
    std::vector<bool> named(index.books.size());
    for (const BookName& book : makeBookTable()) {
        const Text path = concat({book, ".txt"});
        const auto stamp = std::find_if(index.books.begin(), index.books.end(),
                                        [&](const BookStamp& s) { return sameName(s.file, path); });
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        DosError error = files.fileStamp(path, size, modified);
        // A folder of a book's name is no book, as the existence test says.
        if (error == DosError::AccessDenied && meansMissing(files.findFile(path))) error = DosError::FileNotFound;
        if (meansMissing(error)) {
            if (stamp != index.books.end()) return false;
            continue;
        }
        throwOnFailure(error, "find", path.str());
        if (stamp == index.books.end() || stamp->size != size || stamp->modified != modified) return false;
        named[static_cast<std::size_t>(stamp - index.books.begin())] = true;
    }
    return std::all_of(named.begin(), named.end(), [](bool n) { return n; });
}

std::string threeDigits(int number) {
    std::string digits = std::to_string(number);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return digits;
}

}  // namespace

struct SearchDriver::ResultFiles {
    std::unique_ptr<ReferenceOutput> references;
    std::unique_ptr<ContextOutput> context;  // null in the short edition
};

struct SearchDriver::FormsRun {
    std::string text;        // the index file, which index points into
    FormsIndexView index;
    FormsQuery query;        // once the phrase is typed
    FormsTally tally;
    // The book being searched, and its reading: their room is used again
    // from book to book.
    std::string book;
    BookReading reading;
};

SearchDriver::SearchDriver(Edition edition, Console& console, FileServices& files, long lockWaitMilliseconds,
                           SearchMode mode)
    : profile_(edition == Edition::Extended ? extendedProfile : shortProfile),
      console_(console),
      files_(files),
      lockWait_(lockWaitMilliseconds),
      mode_(mode),
      simd_(bestSimdLevel()) {}

SearchDriver::~SearchDriver() = default;

int SearchDriver::run() {
    try {
        search();
        return 0;
    } catch (const DosFailure& failure) {
        return stop(failure);
    } catch (const BreakRequested&) {
        return breakStatus;
    }
}

// The report starts at the cursor. A Ctrl+Break that is pending wins (it may
// be what ended the failed wait): the console shows "^C" at the write and
// the status is 255. Nothing is flushed: buffered result output is lost.
int SearchDriver::stop(const DosFailure& failure) {
    const int number = static_cast<int>(failure.error);
    try {
        console_.write("Runtime error " + threeDigits(number) + " at " + failure.place + ".\r\n");
    } catch (const BreakRequested&) {
        return breakStatus;
    } catch (const DosFailure&) {
        // The console itself failed: the status still tells.
    }
    return number;
}

void SearchDriver::search() {
    LineEditor editor(console_);
    ScanState state;
    state.perLine = 0;
    startScreen();
    if (mode_ == SearchMode::Forms) readFormsIndex();
    state.phrase = askPhrase(editor);
    const ResultName name = askResultName(editor);
    std::unique_ptr<FolderLock> bookLock = lockBooks();
    refuseUnfinishedSwap();
    if (forms_) checkFormsIndex();
    ResultFiles results = openResultFiles(name);

    // The forms search's header names the forms searched for each word.
    std::string header(state.phrase);
    if (forms_) {
        forms_->query = makeFormsQuery(forms_->index, state.phrase);
        header = formsHeader(forms_->query);
    }
    results.references->list.beginBlock(header);
    if (results.context) results.context->verses.writeHeader(header);
    console_.setAttribute(Attr::Normal);
    state.total = 0;
    state.pending = false;

    searchBooks(state, results);
    // Let go before the count and its Enter: an import never waits for the user.
    bookLock.reset();

    results.references->list.endBlock(state);
    results.references->file.close();
    if (results.context) results.context->file.close();
    showSummary(state);
    // The last screen is a console write as any other: one the display
    // refuses (plain text into a full disk) ends the run with its number.
    console_.release();
}

// The screen before the first question.
void SearchDriver::startScreen() {
    console_.setAttribute(Attr::Normal);
    console_.clearScreen();
    console_.gotoXY(1, 21);
    console_.write(mode_ == SearchMode::Forms ? profile_.formsBanner : profile_.banner);
    // Row 23 of the edition screen: its text is the empty one, written as
    // the start-up writes every row of it (a pending break is met here too).
    console_.gotoXY(1, 23);
    console_.write("");
}

// The first question; returns the phrase.
Text SearchDriver::askPhrase(LineEditor& editor) {
    console_.gotoXY(1, 1);
    console_.write("Jakiego wyrazenia szukac : ");
    // An empty phrase would match nearly every character and fill the result
    // files with a reference for each: the field is simply asked for again.
    for (;;) {
        Text phrase = editor.editField(29, 1, 20, Text());
        if (!phrase.empty()) return phrase;
    }
}

// The result name, asked for again for as long as the user answers n to the
// question about an existing reference list.
SearchDriver::ResultName SearchDriver::askResultName(LineEditor& editor) {
    ResultName name;
    bool exists = false;
    do {
        console_.gotoXY(1, 2);
        console_.write("Podaj nazwe pliku wynikowego : ");
        name.outName = editor.editField(32, 2, 8, Text());
        exists = fileExists(files_, referencePath(name.outName));
        if (!exists) continue;
        console_.gotoXY(1, 3);
        console_.writeLine("Taki plik juz istnieje. ");
        if (profile_.questionLineEnd)
            console_.writeLine(profile_.question);
        else
            console_.write(profile_.question);
        if (!profile_.questionRow5.empty()) {
            console_.gotoXY(1, 5);
            console_.write(profile_.questionRow5);
        }
        std::uint8_t key = 0;
        do key = console_.readKey();
        while (!isAnswer(key));
        name.answer = static_cast<char>(key);
    } while (!(isAppend(name.answer) || !exists || isEmptying(name.answer)));
    return name;
}

// The shared lock on slownik, which an import's swap takes exclusively
// while it renames the books: held, a search reads one whole text. Null
// where the file system has no such locks: the search goes on without it.
// A lock not had within the wait is SharingViolation; a Ctrl+Break that
// ended the wait is met by the error stop's write.
std::unique_ptr<FolderLock> SearchDriver::lockBooks() {
    std::unique_ptr<FolderLock> lock;
    const DosError error = files_.lockFolder(lockedFolder, LockMode::Shared, lockWait_, lock);
    if (error == DosError::InvalidFunction) return nullptr;
    throwOnFailure(error, "lock", lockedFolder);
    return lock;
}

// Under the books' lock: an import's journal whose phase may have left parts
// of two texts, or that is not a whole journal, stops the run with
// LockViolation below the last prompt; no journal, or one of a phase that
// leaves one whole text, lets the search go on.
void SearchDriver::refuseUnfinishedSwap() {
    std::unique_ptr<ByteSource> source;
    const DosError error = files_.openRead(swapJournal::path, source);
    if (meansMissing(error)) return;
    throwOnFailure(error, "open", swapJournal::path);
    const std::string text = readAll(*source, swapJournal::path);
    throwOnFailure(source->close(), "close", swapJournal::path);
    const std::optional<SwapJournal> journal = parseJournal(text);
    if (journal && !mayHoldMix(journal->phase)) return;
    console_.gotoXY(1, console_.screen().cursorY() + 1);
    console_.writeLine(unfinishedSwapLine);
    throwOnFailure(DosError::LockViolation, "lock", lockedFolder);
}

// The index, read whole before the first question, and held against the
// books: a folder without one, or with one that does not match its books,
// is refused from row 1 before anything is asked.
void SearchDriver::readFormsIndex() {
    console_.gotoXY(1, 1);
    std::unique_ptr<ByteSource> source;
    const DosError error = files_.openRead(formsIndexPath, source);
    if (meansMissing(error)) refuseFormsIndex(missingIndexLine, error, "open");
    throwOnFailure(error, "open", formsIndexPath);
    auto forms = std::make_unique<FormsRun>();
    // The index's size, when it can be had, gives the text its room at once.
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    if (files_.fileStamp(formsIndexPath, size, modified) == DosError::None) forms->text.reserve(size + 1);
    readAllInto(*source, formsIndexPath, forms->text);
    throwOnFailure(source->close(), "close", formsIndexPath);
    std::string damage;
    std::optional<FormsIndexView> index = viewFormsIndex(forms->text, damage);
    // A damaged index is as good as none made of these books.
    if (!index) refuseFormsIndex(staleIndexLine, DosError::InvalidData, "check");
    forms->index = std::move(*index);
    // Room for the largest book at once: the stamps give the books' sizes.
    std::uint64_t largest = 0;
    for (const BookStamp& book : forms->index.books) largest = std::max(largest, book.size);
    forms->book.reserve(static_cast<std::size_t>(largest) + 1);
    forms_ = std::move(forms);
    checkFormsIndex();
}

// The index's header against the books as they stand: at the start, and
// again under the books' lock, as an import may have put new books (and a
// new index) in place since. A stale index is never searched with.
void SearchDriver::checkFormsIndex() {
    if (!booksMatch(files_, forms_->index))
        refuseFormsIndex(staleIndexLine, DosError::InvalidData, "check");
}

// The line that says what is wrong with the index and how to mend it, on
// the cursor's row (row 1 before the questions) or below the last question,
// then the error stop.
void SearchDriver::refuseFormsIndex(std::string_view line, DosError error, std::string_view operation) {
    if (console_.screen().cursorY() != 1 || console_.screen().cursorX() != 1)
        console_.gotoXY(1, console_.screen().cursorY() + 1);
    console_.writeLine(line);
    throw DosFailure{error, std::string(operation) + " " + std::string(formsIndexPath)};
}

// Both files are open before either is changed or written, so a failed
// second open leaves an appended reference list as it was.
SearchDriver::ResultFiles SearchDriver::openResultFiles(const ResultName& name) {
    ResultFiles results;
    const Text references = referencePath(name.outName);
    std::unique_ptr<ByteSink> referenceSink = openSink(files_, references, name.answer);
    std::unique_ptr<ByteSink> contextSink;
    const Text context = contextPath(name.outName);
    if (profile_.writesContext) contextSink = openSink(files_, context, name.answer);

    results.references = std::make_unique<ReferenceOutput>(std::move(referenceSink), references);
    if (contextSink) results.context = std::make_unique<ContextOutput>(std::move(contextSink), context, simd_);
    results.references->file.begin();
    if (results.context) results.context->file.begin();
    return results;
}

void SearchDriver::searchBooks(ScanState& state, ResultFiles& results) {
    for (const BookName& book : makeBookTable()) searchBook(book, state, results);
}

// A missing book is reported on row 15; a present one is named on the status
// line (before the open, so that it stands when the open fails), opened,
// scanned and closed.
void SearchDriver::searchBook(const BookName& name, ScanState& state, ResultFiles& results) {
    const Text bookPath = concat({name, ".txt"});
    if (!fileExists(files_, bookPath)) return showMissingBook(name);
    showBookStatus(name);

    if (forms_) {
        // The forms search reads a book whole: a verse's words are looked
        // up across its lines.
        const std::unique_ptr<ByteSource> source = openForReading(files_, bookPath);
        forms_->book.clear();
        readAllInto(*source, bookPath.str(), forms_->book);
        throwOnFailure(source->close(), "close", bookPath.str());
        return searchFormsBook(forms_->query, name, forms_->book, state, results.references->list,
                               results.context ? &results.context->verses : nullptr, forms_->tally, forms_->reading,
                               simd_);
    }
    FileReader book(openForReading(files_, bookPath), bookPath.str());
    scanEditionBook(state, name, book, results.references->list,
                    results.context ? &results.context->verses : nullptr, simd_);
    book.close();
}

void SearchDriver::showMissingBook(const BookName& name) {
    console_.gotoXY(1, 15);
    console_.write(concat({"Brak ksiegi : ", name, "                         "}));
}

void SearchDriver::showBookStatus(const BookName& name) {
    console_.gotoXY(1, 10);
    console_.write("                          ");
    console_.gotoXY(1, 10);
    console_.write(concat({"Ksiega : ", name}));
    // A scan makes no console call: what stands must be shown now, and a
    // break that came meanwhile is met here, before the book is opened.
    console_.present();
}

// The count below the last status line, then the wait for Enter.
void SearchDriver::showSummary(const ScanState& state) {
    console_.write("\r\n");
    console_.writeLine("Slowo to wystepuje w NT " + std::to_string(state.total) + " razy");
    if (forms_) showFormsSummary();
    console_.readLine();
}

// The forms found below the count, then the cursor back on the line below
// it, where the final Enter is read.
void SearchDriver::showFormsSummary() {
    const int countRow = console_.screen().cursorY() - 1;
    for (const ScreenRow& row : formsRows(formsSummary(forms_->query, forms_->tally), countRow)) {
        console_.gotoXY(1, row.row);
        console_.write(row.text);
    }
    console_.gotoXY(1, countRow + 1);
}

