#pragma once
// What the whole-program tests share: the two programs, the data sets, a
// whole search run in the terminal, and readers for the result files.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_harness.h"
#include "tests/support/corpus.h"

// One of the two programs and the texts by which its screen differs.
struct EditionInfo {
    const char* name;
    std::filesystem::path program;
    const char* editionText;  // row 21
    bool writesContext;       // the context file slownik/wrs/NAME.wrs
};
const EditionInfo& extendedEdition();
const EditionInfo& shortEdition();
std::vector<EditionInfo> bothEditions();

// The sample data set written by the build, and the full corpus (which may
// be absent).
std::filesystem::path sampleDir();
std::filesystem::path corpusDir();
bool haveCorpus();

// Key texts and screen texts of the program.
inline constexpr std::string_view phrasePrompt = "Jakiego wyrazenia szukac : ";
inline constexpr std::string_view namePrompt = "Podaj nazwe pliku wynikowego : ";
inline constexpr std::string_view existsLine = "Taki plik juz istnieje. ";
inline constexpr std::string_view extendedQuestion =
    "Czy dopisacac informacje o wyrazeniu do podanego pliku t/n/z ?";
inline constexpr std::string_view extendedQuestionHint = "   z - kasowanie starej zawartosci pliku";
inline constexpr std::string_view shortQuestion = "Czy dopisacac informacje o wyrazeniu do podanego pliku t/n/z";
inline constexpr std::string_view contextHeaderLine = "{*************************}";

// A program started in a scratch directory that holds the sample data set
// (every book, slownik/dat and slownik/wrs). The directory is prepared
// before the program starts and removed only after it has ended, so dir
// stays declared before terminal.
struct SampleSession {
    explicit SampleSession(const EditionInfo& edition);
    ScratchDir dir;
    TerminalHarness terminal;
};

// Waits for the phrase prompt on row 1, column 1; a failure carries the
// screen.
::testing::AssertionResult reachesPhrasePrompt(TerminalHarness& terminal);

// The count shown in the summary line "Slowo to wystepuje w NT N razy".
std::optional<long> shownCount(const TerminalHarness& terminal);
// The row of the summary line, 0 when there is none.
int summaryRow(const TerminalHarness& terminal);

// A whole search in the terminal into a result name that does not exist
// yet: phrase and name typed (each followed by Enter), then Enter at the
// summary. A screen that does not come is reported as a test failure.
struct SearchRun {
    std::optional<int> status;
    std::optional<long> count;
    std::string screen;
};
SearchRun runSearch(const EditionInfo& edition, const std::filesystem::path& workDir, std::string_view phraseKeys,
                    std::string_view nameKeys);
// The same search in a program already started, from the phrase in its
// field on: Enter, the name and Enter, then Enter at the summary.
SearchRun finishSearch(TerminalHarness& terminal, std::string_view nameKeys);

// One block of a reference list: the phrase line and the references.
struct ReferenceBlock {
    std::string phrase;
    std::vector<std::string> references;  // each 18 characters
};
// Reads a reference list file, checking its layout (four references of 18
// characters to a line, the block ends); a layout fault is described in
// error and ends the reading.
std::vector<ReferenceBlock> readReferenceList(const std::string& bytes, std::string& error);

// The references with consecutive repeats merged: the verses that get a
// record in the context file.
std::vector<std::string> versesOf(const std::vector<std::string>& references);

// The number of non-overlapping occurrences of needle in the book files of
// a directory.
long countInBooks(const std::filesystem::path& bookDir, std::string_view needle);

// A locale compiled into dir/locales (for LOCPATH), so that the system is
// left alone: the directory, or nullopt when localedef or the locale
// sources (the locales package) are missing.
std::optional<std::filesystem::path> generatedLocale(const ScratchDir& dir, const std::string& name,
                                                     const std::string& source, const std::string& charmap);

// The book names in their canonical order.
const std::vector<std::string>& bookNames();
