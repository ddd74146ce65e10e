// The books scanned side by side against the same run scanned one book after
// another: the screen (as it ends and at each status line), both result files
// and the exit status must agree, for completed runs and for every kind of
// stop. Faults are tied to a book and a read or write number, and breaks to
// the status line of a book, so that no outcome depends on thread timing.

#include "search/parallel_scan.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/break_flag.h"
#include "search/book_table.h"
#include "search/search_driver.h"
#include "files/dos_file_system.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "tests/search/scan_run.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_console.h"

namespace {

const std::string datPath = "slownik\\dat\\wynik.dat";
const std::string wrsPath = "slownik\\wrs\\wynik.wrs";

// Logs row 10 at each present(), and raises Ctrl+Break when it shows breakAt.
class StatusLog : public NoScreen {
public:
    explicit StatusLog(std::string breakAt) : breakAt_(std::move(breakAt)) {}
    void present(const ScreenBuffer& screen) override {
        shown.push_back(trimmedRow(screen, 10));
        if (!breakAt_.empty() && shown.back() == "Ksiega : " + breakAt_) breakflag::raise();
    }
    std::vector<std::string> shown;

private:
    std::string breakAt_;
};

struct RunSetup {
    std::vector<Book> books;
    std::string phrase = "Jezus";
    std::function<void(MemoryFileSystem&)> fault = nullptr;
    std::string breakAt = "";  // a book's name: Ctrl+Break as its status line is shown
};

struct Outcome {
    int status = 0;
    std::string screen;
    std::vector<std::string> shown;
    std::optional<std::string> dat, wrs;
};

Outcome runWith(const RunSetup& setup, Edition edition, int workers, ParallelScan::Limits limits = {}) {
    MemoryFileSystem files;
    files.addDirectory("slownik\\dat");
    files.addDirectory("slownik\\wrs");
    for (const Book& book : setup.books) files.addFile(book.name + ".txt", book.text);
    if (setup.fault) setup.fault(files);
    StatusLog log(setup.breakAt);
    ScriptedConsole console(log);
    console.type(setup.phrase + "\rwynik\r\r");
    Outcome run;
    run.status = SearchDriver(edition, console, files, workers, limits).run();
    for (int y = 1; y <= ScreenBuffer::rows; ++y) run.screen += console.screen().rowText(y) + "\n";
    run.shown = log.shown;
    run.dat = files.file(datPath);
    run.wrs = files.file(wrsPath);
    return run;
}

// Runs the setup one book after another, then side by side with several
// worker counts, and holds each against the first; returns the first.
Outcome expectSameAsSequential(const RunSetup& setup, Edition edition, ParallelScan::Limits limits = {}) {
    const Outcome sequential = runWith(setup, edition, 0);
    for (int workers : {1, 2, 3, 8}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        const Outcome parallel = runWith(setup, edition, workers, limits);
        EXPECT_EQ(parallel.status, sequential.status);
        EXPECT_EQ(parallel.screen, sequential.screen);
        EXPECT_EQ(parallel.shown, sequential.shown);
        EXPECT_EQ(parallel.dat, sequential.dat);
        EXPECT_EQ(parallel.wrs, sequential.wrs);
    }
    return sequential;
}

std::vector<Book> without(std::vector<Book> books, const std::vector<std::string>& names) {
    std::erase_if(books, [&](const Book& b) { return std::find(names.begin(), names.end(), b.name) != names.end(); });
    return books;
}

// Books dense in what the scan reacts to: headings, verse numbers, the
// phrase's letters, exclusions, stored 26s and line ends.
std::vector<Book> randomBooks(std::mt19937& random) {
    const std::vector<std::string> pieces = {"ROZDZIA\x9D 3\r\n", "ROZDZ", "12 ", "7", "Jezus", "Je", "i ", "\r\n",
                                             "@x", "$", "&", "\x1A", "R", " "};
    std::vector<Book> books;
    for (const BookName& name : makeBookTable()) {
        if (random() % 5 == 0) continue;  // missing
        std::string text;
        const int count = static_cast<int>(random() % 3000);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        books.push_back({name.str(), text});
    }
    return books;
}

class ParallelScanTest : public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override {
        corpus = corpusBooks();
        if (corpus.empty()) GTEST_SKIP() << corpusNotFound();
    }
    std::vector<Book> corpus;
};

TEST_P(ParallelScanTest, CompletedRunsAgree) {
    for (const char* phrase : {"Jezus", "i", "qqq"}) {
        SCOPED_TRACE(phrase);
        const Outcome run = expectSameAsSequential({corpus, phrase}, GetParam());
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.screen.find("Slowo to wystepuje w NT"), std::string::npos);
    }
}

TEST_P(ParallelScanTest, MissingBooksAgree) {
    const Outcome run = expectSameAsSequential({without(corpus, {"Mateusz", "Jan", "Filemona", "Obj"})}, GetParam());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.screen.find("Brak ksiegi : Obj"), std::string::npos);
}

TEST_P(ParallelScanTest, RandomBooksAgree) {
    std::mt19937 random(852);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Book> books = randomBooks(random);
        for (const char* phrase : {"Je", "i", "7"}) {
            SCOPED_TRACE(phrase);
            EXPECT_EQ(expectSameAsSequential({books, phrase}, GetParam()).status, 0);
        }
    }
}

// Records far larger than the memory allowed: workers wait for room, and the
// book being taken always has some, down to none for the books ahead; or
// they put what does not fit in spill files, or find none can be made.
TEST_P(ParallelScanTest, RunsInTightMemoryAgree) {
    ScratchDir scratch;
    const std::string spill = scratch.path().string();
    const std::string noDirectory = (scratch.path() / "none").string();
    const std::vector<ParallelScan::Limits> tight = {
        {256, 0, 1, ""}, {1024, 1, 1, ""}, {4096, 3, 2, ""}, {256, 0, 1, spill}, {4096, 3, 2, spill},
        {1024, 1, 1, noDirectory},
    };
    for (const ParallelScan::Limits& limits : tight) {
        SCOPED_TRACE("chunk " + std::to_string(limits.chunkBytes) + ", pool " + std::to_string(limits.poolChunks) +
                     ", spill " + limits.spillDirectory);
        for (const char* phrase : {"i", "Jezus"}) {
            SCOPED_TRACE(phrase);
            EXPECT_EQ(expectSameAsSequential({corpus, phrase}, GetParam(), limits).status, 0);
        }
    }
}

// The same on real files: the result files written through the write queue,
// the records of books ahead spilled into real scratch files.
TEST_P(ParallelScanTest, RunsOnDiskAgree) {
    const auto runOnDisk = [&](const std::string& phrase, int workers) {
        ScratchDir dir;
        dir.makeDir("slownik/dat");
        dir.makeDir("slownik/wrs");
        for (const Book& book : corpus) dir.writeFile(book.name + ".txt", book.text);
        DosFileSystem files(dir.path().string());
        NoScreen screen;
        ScriptedConsole console(screen);
        console.type(phrase + "\rwynik\r\r");
        const ParallelScan::Limits limits{.chunkBytes = 4096, .poolChunks = 2, .ownChunks = 2,
                                          .spillDirectory = dir.path().string()};
        const int status = SearchDriver(GetParam(), console, files, workers, limits).run();
        return std::tuple(status, dir.readFile("slownik/dat/wynik.dat"), dir.readFile("slownik/wrs/wynik.wrs"));
    };
    for (const char* phrase : {"i", "Jezus"}) {
        SCOPED_TRACE(phrase);
        const auto sequential = runOnDisk(phrase, 0);
        EXPECT_EQ(std::get<0>(sequential), 0);
        EXPECT_GT(std::get<1>(sequential).size(), 1000u);
        EXPECT_EQ(runOnDisk(phrase, 8), sequential);
    }
}

struct StopCase {
    const char* name;
    std::string phrase;
    std::function<void(MemoryFileSystem&)> fault = nullptr;
    std::string breakAt;
    int status;
    std::string report;  // on the screen of both runs
};

// Runs a stop case over books, both ways, and checks the status and the
// report it shows; returns the sequential run.
Outcome expectStop(const std::vector<Book>& books, const StopCase& c, Edition edition) {
    const Outcome run = expectSameAsSequential({books, c.phrase, c.fault, c.breakAt}, edition);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.screen.find(c.report), std::string::npos) << run.screen;
    return run;
}

// Each stop strikes a book in the middle of the table, after earlier books
// wrote output, and the sequential run shows it where it is expected.
TEST_P(ParallelScanTest, StopsAgree) {
    const bool extended = GetParam() == Edition::Extended;
    const StopCase cases[] = {
        {"failed read in a middle book", "i",
         [](MemoryFileSystem& f) { f.failRead("Dzieje.txt", 2, DosError::GeneralFailure); }, "", 162,
         "Runtime error 162 at read Dzieje.txt."},
        {"failed first read of a middle book", "Jezus",
         [](MemoryFileSystem& f) { f.failRead("Rzymian.txt", 1, DosError::DriveNotReady); }, "", 152,
         "Runtime error 152 at read Rzymian.txt."},
        {"failed existence test of a middle book", "Jezus",
         [](MemoryFileSystem& f) { f.failFind("Jan.txt", DosError::TooManyOpenFiles); }, "", 4,
         "Runtime error 004 at find Jan.txt."},
        {"failed open of a middle book", "Jezus",
         [](MemoryFileSystem& f) { f.failOpen("Lukasz.txt", DosError::AccessDenied); }, "", 5,
         "Runtime error 005 at open Lukasz.txt."},
        {"failed close of a middle book", "i",
         [](MemoryFileSystem& f) { f.failClose("Marek.txt", DosError::GeneralFailure); }, "", 162,
         "Runtime error 162 at close Marek.txt."},
        {"full disk on the reference list during a middle book", "i",
         [](MemoryFileSystem& f) { f.failWrite(datPath, 3, DosError::DiskFull); }, "", 101,
         "Runtime error 101 at write slownik\\dat\\wynik.dat."},
        {"Ctrl+Break at the status line of a middle book", "i", nullptr, "Dzieje", 255, "^C"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = expectStop(corpus, c, GetParam());
        EXPECT_EQ(run.screen.find("Slowo to wystepuje"), std::string::npos);
        // The stop came after the first books' turns.
        EXPECT_GE(run.shown.size(), 2u);
    }
    if (extended) {
        const StopCase contextFull{"full disk on the context file during a middle book", "i",
                                   [](MemoryFileSystem& f) { f.failWrite(wrsPath, 4, DosError::DiskFull); }, "", 101,
                                   "Runtime error 101 at write slownik\\wrs\\wynik.wrs."};
        SCOPED_TRACE(contextFull.name);
        EXPECT_GE(expectStop(corpus, contextFull, GetParam()).shown.size(), 2u);
    }
}

// The first book is scanned by the calling thread itself while the workers
// scan the books after it: a stop there leaves the workers' records unused.
// The first book is made four times as long, so that it fills a buffer of
// the reference list.
TEST_P(ParallelScanTest, StopsInTheFirstBookAgree) {
    std::vector<Book> books = corpus;
    std::string once = books[0].text;
    if (!once.empty() && once.back() == static_cast<char>(FileReader::endOfText)) once.pop_back();
    books[0].text = once + once + once + once;
    const StopCase cases[] = {
        {"failed read in the first book", "i",
         [](MemoryFileSystem& f) { f.failRead("Mateusz.txt", 2, DosError::GeneralFailure); }, "", 162,
         "Runtime error 162 at read Mateusz.txt."},
        {"full disk on the reference list during the first book", "i",
         [](MemoryFileSystem& f) { f.failWrite(datPath, 1, DosError::DiskFull); }, "", 101,
         "Runtime error 101 at write slownik\\dat\\wynik.dat."},
        {"Ctrl+Break at the status line of the first book", "i", nullptr, "Mateusz", 255, "^C"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = expectStop(books, c, GetParam());
        std::vector<std::string> named;
        std::copy_if(run.shown.begin(), run.shown.end(), std::back_inserter(named),
                     [](const std::string& line) { return !line.empty(); });
        EXPECT_EQ(named, std::vector<std::string>{"Ksiega : Mateusz"});
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, ParallelScanTest, ::testing::Values(Edition::Short, Edition::Extended),
                         [](const auto& info) { return info.param == Edition::Short ? "Short" : "Extended"; });

// A book of one verse: hits "i" in its first read block, then a failed
// second read. The count puts the reference list just past one buffer, so a
// run that dropped what the worker held at the failure would leave the file
// empty: what a book wrote before its failure is written before the report.
TEST(ParallelScanFailure, WhatTheBookWroteBeforeAFailedReadIsKept) {
    const std::size_t hits = 14170;
    std::string text = "ROZDZIA\x9D 1\r\n1 " + std::string(hits, 'i');
    text += std::string(FileReader::defaultBlockSize - text.size(), 'x') + " rest";
    const RunSetup setup{{{"Mateusz", "ROZDZIA\x9D 1\r\n1 abc\r\n"}, {"Dzieje", text}}, "i",
                         [](MemoryFileSystem& f) { f.failRead("Dzieje.txt", 2, DosError::GeneralFailure); }};
    for (Edition edition : {Edition::Short, Edition::Extended}) {
        const Outcome run = expectSameAsSequential(setup, edition);
        EXPECT_EQ(run.status, 162);
        ASSERT_TRUE(run.dat.has_value());
        EXPECT_EQ(run.dat->size(), FileWriter::defaultBufferSize);
    }
}

// The writes to the two result files keep their order: a verse's references
// before its context record. A full disk on either file stops the run with
// the other file holding what it held then; verses of several lengths move
// the failure across the buffers' boundaries.
TEST(ParallelScanFailure, FullDiskLeavesBothFilesAsASequentialRun) {
    for (std::size_t pad = 0; pad < 8; ++pad) {
        std::string text = "ROZDZIA\x9D 1\r\n";
        for (int v = 1; v <= 30000; ++v) text += std::to_string(v) + " i" + std::string(pad, 'x') + "\r\n";
        for (const std::string& path : {datPath, wrsPath}) {
            for (std::size_t nth : {1, 2}) {
                SCOPED_TRACE(path + " write " + std::to_string(nth) + " pad " + std::to_string(pad));
                const RunSetup setup{{{"Mateusz", "ROZDZIA\x9D 1\r\n1 abc\r\n"}, {"Dzieje", text}}, "i",
                                     [&](MemoryFileSystem& f) { f.failWrite(path, nth, DosError::DiskFull); }};
                EXPECT_EQ(expectSameAsSequential(setup, Edition::Extended).status, 101);
            }
        }
    }
}

// A verse's references reach the reference list before its context record:
// 1100 verses with long text and one hit fill most of the context file's
// buffer, then one verse with 13200 hits takes the reference list just past
// its buffer, and its record fills the context file's buffer, whose write
// fails. The reference list then holds its first buffer; a run that wrote
// the record before the verse's references would have left it empty.
TEST(ParallelScanFailure, AVersesReferencesPrecedeItsContextRecord) {
    std::string text = "ROZDZIA\x9D 1\r\n";
    for (int v = 1; v <= 1100; ++v)
        text += std::to_string(v) + " " + std::string(64, 'a') + "\r\n" + std::string(68, 'b') + "\r\nc i" +
                std::string(60, 'c') + "\r\n";
    text += "1101 ";
    for (int line = 0; line < 13200 / 33; ++line) {
        for (int k = 0; k < 33; ++k) text += "i ";
        text += "\r\n";
    }
    text += "1102 end\r\n";
    const RunSetup setup{{{"Mateusz", "ROZDZIA\x9D 1\r\n1 abc\r\n"}, {"Dzieje", text}}, "i",
                         [](MemoryFileSystem& f) { f.failWrite(wrsPath, 1, DosError::DiskFull); }};
    const Outcome run = expectSameAsSequential(setup, Edition::Extended);
    EXPECT_EQ(run.status, 101);
    ASSERT_TRUE(run.dat.has_value());
    EXPECT_EQ(run.dat->size(), FileWriter::defaultBufferSize);
}

// A break raised by a worker's failed read (a wait that the break ended)
// reaches the calling thread at its next console operation: the run ends
// with 255 and no report, the result files as a break leaves them.
TEST(ParallelScanBreak, BreakThatEndsAWorkersReadStopsAsABreak) {
    const std::vector<Book> corpus = corpusBooks();
    if (corpus.empty()) GTEST_SKIP() << corpusNotFound();
    const RunSetup setup{corpus, "Jezus",
                      [](MemoryFileSystem& f) { f.failRead("Dzieje.txt", 1, DosError::GeneralFailure, true); }};
    for (Edition edition : {Edition::Short, Edition::Extended}) {
        const Outcome run = runWith(setup, edition, 4);
        EXPECT_EQ(run.status, 255);
        EXPECT_NE(run.screen.find("^C"), std::string::npos);
        EXPECT_EQ(run.screen.find("Runtime error"), std::string::npos);
    }
}

}  // namespace
