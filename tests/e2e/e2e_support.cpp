/*
 * Drives the program under test through a search in a terminal and reads back what it left on the
 * screen and on disk. A search goes from the phrase prompt through finishSearch, which types one
 * answer at a time and waits for the screen to show the next stage before typing more. The reading
 * functions work on plain text or bytes and need no running program, so a test can compare the
 * count on the screen, the reference list and the book files with each other.
 */
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The static object lives until the test process ends, so tests may keep references or pointers to
// it in their case tables.
const EditionInfo& extendedEdition() {
    static const EditionInfo info{"extended", NTSEARCH_PROGRAM, "Wersja rozszerzona.", true};
    return info;
}

const EditionInfo& shortEdition() {
    static const EditionInfo info{"short", NTSEARCH_SHORT_PROGRAM, "Wersja skrocona.", false};
    return info;
}

// Returns copies, in a fixed order: extended first, then short.
std::vector<EditionInfo> bothEditions() {
    return {extendedEdition(), shortEdition()};
}

std::filesystem::path sampleDir() {
    return NTSEARCH_SAMPLE_DIR;
}

std::filesystem::path corpusDir() {
    return NTSEARCH_CORPUS_DIR;
}

// Judges by one book alone; a folder with that file but without others still counts as present.
bool haveCorpus() {
    return std::filesystem::exists(corpusDir() / "Mateusz.txt");
}

namespace {

const std::filesystem::path& withSample(const ScratchDir& dir) {
    prepareWorkDir(dir.path(), sampleDir());
    return dir.path();
}

}  // namespace

// dir is default-constructed first, and withSample fills it while the harness's arguments are
// evaluated, so the books are in place before the harness constructor runs.
SampleSession::SampleSession(const EditionInfo& edition) : terminal(edition.program, withSample(dir)) {}

::testing::AssertionResult reachesPhrasePrompt(TerminalHarness& terminal) {
    if (terminal.waitForTextAt(1, 1, phrasePrompt)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no phrase prompt\n" << terminal.screenText();
}

// The first row that starts with the lead text decides. A row whose number or " razy" is not there
// yet gives nullopt, so finishSearch can poll this while the line is being drawn.
std::optional<long> shownCount(const TerminalHarness& terminal) {
    static constexpr std::string_view lead = "Slowo to wystepuje w NT ";
    for (int row = 1; row <= TerminalHarness::rows; ++row) {
        std::string text = terminal.rowText(row);
        if (text.compare(0, lead.size(), lead) != 0) continue;
        // The lead is 24 characters long. With "12 razy" after it, " razy" is found at 26 and the
        // digits are the 2 characters from 24.
        std::size_t end = text.find(" razy", lead.size());
        if (end == std::string::npos || end == lead.size()) return std::nullopt;
        std::string digits = text.substr(lead.size(), end - lead.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        return std::strtol(digits.c_str(), nullptr, 10);
    }
    return std::nullopt;
}

// Tests the lead text only, so it can name a row for which shownCount still gives nullopt.
int summaryRow(const TerminalHarness& terminal) {
    for (int row = 1; row <= TerminalHarness::rows; ++row)
        if (terminal.rowText(row).rfind("Slowo to wystepuje w NT ", 0) == 0) return row;
    return 0;
}

// A missing screen is a non-fatal failure: the run comes back with the fields not yet reached left
// empty, and the caller's own checks still execute.
SearchRun finishSearch(TerminalHarness& terminal, std::string_view nameKeys) {
    SearchRun run;
    terminal.type("\r");
    if (!terminal.waitForTextAt(2, 1, namePrompt)) {
        ADD_FAILURE() << "no name prompt\n" << terminal.screenText();
        return run;
    }
    terminal.type(nameKeys);
    terminal.type("\r");
    if (!terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) {
        ADD_FAILURE() << "no summary\n" << terminal.screenText();
        return run;
    }
    // Read before the last Enter, while the summary is known to be on the screen; the screen text
    // is taken after the exit and so holds the final output too.
    run.count = shownCount(terminal);
    terminal.type("\r");
    run.status = terminal.waitExit();
    run.screen = terminal.screenText();
    return run;
}

SearchRun runSearch(const EditionInfo& edition, const std::filesystem::path& workDir, std::string_view phraseKeys,
                    std::string_view nameKeys) {
    TerminalHarness terminal(edition.program, workDir);
    if (::testing::AssertionResult reached = reachesPhrasePrompt(terminal); !reached) {
        ADD_FAILURE() << reached.message();
        return {};
    }
    terminal.type(phraseKeys);
    return finishSearch(terminal, nameKeys);
}

// Cuts the bytes into lines first, then groups the lines into blocks. Any fault drops the blocks
// already read. error is not cleared on success, so pass an empty string. Empty input gives no
// blocks and no error.
std::vector<ReferenceBlock> readReferenceList(const std::string& bytes, std::string& error) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            error = "the file does not end with CR LF";
            return {};
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    std::vector<ReferenceBlock> blocks;
    std::size_t i = 0;
    while (i < lines.size()) {
        ReferenceBlock block;
        block.phrase = lines[i++];
        bool lastLineFull = false;
        while (i < lines.size() && !lines[i].empty()) {
            const std::string& line = lines[i];
            // Only the last line of a block may be short: six references make a line of 72
            // characters and one of 36, and nothing but the block end may follow the 36.
            if (!block.references.empty() && !lastLineFull) {
                error = "a line of fewer than four references is followed by more in block " +
                        std::to_string(blocks.size() + 1);
                return {};
            }
            if (line.size() % 18 != 0 || line.size() > 72) {
                error = "a reference line of " + std::to_string(line.size()) + " characters: '" + line + "'";
                return {};
            }
            for (std::size_t k = 0; k < line.size(); k += 18) block.references.push_back(line.substr(k, 18));
            lastLineFull = line.size() == 72;
            ++i;
        }
        // The block end: one empty line after the references, two when
        // there are none.
        std::size_t empties = block.references.empty() ? 2 : 1;
        // i stands on the first empty line or past the end. A phrase without hits is "abc", "", ""
        // and takes both empties; the next block's phrase comes right after.
        for (std::size_t k = 0; k < empties; ++k, ++i) {
            if (i >= lines.size() || !lines[i].empty()) {
                error = "block " + std::to_string(blocks.size() + 1) + " does not end with its empty line(s)";
                return {};
            }
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Only neighbours are compared, so A A B A becomes A B A.
std::vector<std::string> versesOf(const std::vector<std::string>& references) {
    std::vector<std::string> verses;
    for (const std::string& r : references)
        if (verses.empty() || verses.back() != r) verses.push_back(r);
    return verses;
}

// Missing books are skipped. needle must not be empty: the search moves on by its length, so "aa"
// in "aaaa" counts 2, and a length of 0 would never advance.
long countInBooks(const std::filesystem::path& bookDir, std::string_view needle) {
    long count = 0;
    for (const std::string& name : bookNames()) {
        std::filesystem::path file = bookDir / (name + ".txt");
        if (!std::filesystem::exists(file)) continue;
        std::string text = readBytes(file);
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
            ++count;
    }
    return count;
}

const std::vector<std::string>& bookNames() {
    static const std::vector<std::string> names = {
        "Mateusz", "Marek",    "Lukasz",  "Jan",      "Dzieje", "Rzymian", "1Kor",    "2Kor",    "Galacjan",
        "Efezjan", "Filipian", "Kolosan", "1Tes",     "2Tes",   "1Tym",    "2Tym",    "Tytusa",  "Filemona",
        "Hebr",    "Jakuba",   "1Piotra", "2Piotra",  "1Jana",  "2Jana",   "3Jana",   "Judy",    "Obj"};
    return names;
}

std::optional<std::filesystem::path> generatedLocale(const ScratchDir& dir, const std::string& name,
                                                     const std::string& source, const std::string& charmap) {
    if (!std::filesystem::exists("/usr/share/i18n/locales/" + source)) return std::nullopt;
    const std::filesystem::path where = dir.path() / "locales";
    std::filesystem::create_directories(where);
    const std::string command = "localedef -c -i " + source + " -f " + charmap + " '" + (where / name).string() +
                                "' >/dev/null 2>&1";
    // The exit status is ignored because localedef can report warnings and, with -c, still write
    // the locale; the LC_CTYPE file decides instead.
    int status = std::system(command.c_str());
    (void)status;
    if (!std::filesystem::exists(where / name / "LC_CTYPE")) return std::nullopt;
    return where;
}
