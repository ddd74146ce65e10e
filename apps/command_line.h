#pragma once
// The command line of both programs: with no argument the search runs,
// with --forms the search of every form of the phrase's words; --help and
// --version print on standard output; anything else is a one-line error on
// standard error.

#include <cstdio>
#include <cstring>
#include <optional>

#include "search/search_driver.h"

#ifndef NTSEARCH_VERSION
#define NTSEARCH_VERSION "unknown"
#endif

namespace commandline {

constexpr int badArgumentStatus = 2;

inline void printHelp(const char* program, Edition edition) {
    std::printf("Usage: %s [--forms | --help | --version]\n\n", program);
    std::printf(
        "Searches the 27 books of the Polish New Testament (Mateusz.txt ... Obj.txt in\n"
        "the current directory) for a phrase, writes every place found to\n");
    if (edition == Edition::Extended)
        std::printf("slownik/dat/NAME.dat and the verses to slownik/wrs/NAME.wrs, and shows the count.\n\n");
    else
        std::printf("slownik/dat/NAME.dat, and shows the count.\n\n");
    std::printf(
        "--forms finds every form of each word of the phrase, case aside (wiara also\n"
        "finds wiary and wierze), through the index slownik/formy.txt that\n"
        "'ntsearch-import --index .' makes; below the count it lists the forms found.\n\n");
    std::printf(
        "Keys: type the phrase, Enter; the result name, Enter; if that name exists,\n"
        "t (add to it), z (empty it first) or n (another name); Enter at the count.\n"
        "In a field: Backspace, Delete, Home, End, Left, Right; Escape gives !!!!!!!!!!.\n"
        "Polish letters: typed directly, or Ctrl+A C E L N O S Z X for the capitals\n"
        "and Alt with the same letters for the small ones.\n"
        "Ctrl+\\ leaves at once, at any prompt (Ctrl+C types a letter, not a break).\n\n"
        "Exit status: 0 the search was done; 2 to 162 a DOS error, shown on the screen\n"
        "as \"Runtime error NNN\", among them 32: an import held the books for 10 s,\n"
        "and 33: an import was stopped halfway (run ntsearch-import --recover .);\n"
        "with --forms 2 or 3: no forms index, 13: one that does not match the books\n"
        "(run ntsearch-import --index .);\n"
        "255 Ctrl+\\ or a signal; 2 also a wrong argument.\n");
}

// The exit status when the arguments are all there is to do; nullopt when
// the search is to run, in mode.
inline std::optional<int> handle(int argc, char** argv, const char* program, Edition edition, SearchMode& mode) {
    mode = SearchMode::Exact;
    if (argc <= 1) return std::nullopt;
    if (argc == 2 && std::strcmp(argv[1], "--forms") == 0) {
        mode = SearchMode::Forms;
        return std::nullopt;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        printHelp(program, edition);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", program, NTSEARCH_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // With two options or more, the first is named unless it is known.
    bool firstKnown = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0 ||
                      std::strcmp(argv[1], "--forms") == 0;
    const char* bad = argc > 2 && firstKnown ? argv[2] : argv[1];
    std::fprintf(stderr, "%s: unknown argument '%s' (try '%s --help')\n", program, bad, program);
    return badArgumentStatus;
}

}  // namespace commandline
