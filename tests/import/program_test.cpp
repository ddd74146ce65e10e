// The program as a user runs it: what it refuses (each refusal names its
// place and leaves the folder as it was), its usage, its signals, --check.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/forms/real_dictionary.h"
#include "tests/support/corpus.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    // Stays -1 when the shell did not end by itself, so a crash or a kill never equals one of the
    // exit codes the tests expect.
    int status = -1;
    std::string out, err;
};

// before: shell commands that set up the program's process (a limit).
ProgramRun run(const ScratchDir& dir, const std::string& arguments, const std::string& before = "") {
    // The text of before runs in the same shell as the program, so a limit or an ignored signal
    // set there is inherited by it. The arguments go in unquoted: a caller may add a redirection
    // such as "< src.imp", and must quote a path with spaces itself. The output files land in dir,
    // beside "nt" and not in it, so a snapshot of "nt" does not see them.
    const std::string command = "cd '" + dir.path().string() + "' && " + before + " '" NTSEARCH_IMPORT_PROGRAM "' " +
                                arguments + " >run.out 2>run.err";
    const int status = std::system(command.c_str());
    // system() gives a wait status, not the exit code: a program that exits with 1 comes back as
    // 256, which WEXITSTATUS turns into 1 again.
    ProgramRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
    r.out = dir.readFile("run.out");
    r.err = dir.readFile("run.err");
    return r;
}

// A source of two books, Mateusz 1,1-3 and Jude 1,1, with one line changed.
std::string source(const std::string& verse3 = "A Juda spłodził Faresa.", const std::string& book2 = "Jude") {
    return "$$$Matthew 1:1\nKsięga rodu Jezusa.\n$$$Matthew 1:2\nAbraham spłodził Izaaka.\n$$$Matthew 1:3\n" + verse3 +
           "\n$$$" + book2 + " 1:1\nJuda, sługa.\n";
}

// A data folder "nt" holding an earlier text and a result file.
void oldText(const ScratchDir& dir) {
    // The result folders are made by themselves because wrs holds no file; as an empty folder it
    // still has an entry of its own in a snapshot, ending in a slash.
    dir.makeDir("nt/slownik/dat");
    dir.makeDir("nt/slownik/wrs");
    dir.writeFile("nt/Mateusz.txt", "old text\r\n");
    dir.writeFile("nt/slownik/dat/wynik.dat", "Jezus\r\n");
}

TEST(Program, EachRefusalNamesItsPlaceAndLeavesTheFolderAsItWas) {
    struct Case {
        // The message must follow the program's name directly in the error output, so it starts
        // with the place. The file has a default because most cases are of the imp form; the
        // others name a file with their own extension.
        const char* name;
        std::string source;
        const char* options;
        const char* message;  // with its place
        const char* file = "src.imp";
    };
    // Since oldText() puts a Mateusz.txt into "nt", every case but the one about --force passes
    // that option: otherwise the refusal could come from the existing book and not from the
    // source. Where a \x escape is followed by the letter A, the literal is split in two, as A is
    // a hex digit and would be read into the escape.
    const Case cases[] = {
        {"a digit in a verse", source("A Juda 3 spłodził."), "--force", "src.imp:6: Mateusz 1,3: the digit 3"},
        {"an at sign in a verse", source("A Juda @ spłodził."), "--force", "src.imp:6: Mateusz 1,3: '@'"},
        {"the chapter word", source("ROZDZIAŁ drugi"), "--force", "src.imp:6: Mateusz 1,3: the letters ROZDZIA"},
        {"malformed UTF-8", source("A Juda \xC5 sp"), "--force", "src.imp:6: Mateusz 1,3: the text is not UTF-8"},
        {"a character outside code page 852", source("A Juda \xE2\x82\xAC"), "--force",
         "src.imp:6: Mateusz 1,3: U+20AC"},
        {"a typographic quote, strict", source("\xE2\x80\x9E" "A Juda"), "--force --strict",
         "src.imp:6: Mateusz 1,3: U+201E"},
        {"an unknown book", source("A Juda.", "Hezekiah"), "--force", "src.imp:7: Hezekiah 1,1: the book 'Hezekiah'"},
        {"a verse twice", "$$$Matthew 1:1\na\n$$$Matthew 1:1\nb\n", "--force", "src.imp:3: Mateusz 1,1: verse 1 comes twice"},
        {"a chapter missing", "$$$Matthew 1:1\na\n$$$Matthew 3:1\nb\n", "--force",
         "src.imp:3: Mateusz 3,1: chapter 2 is missing"},
        {"a word too long", source(std::string(70, 'a')), "--force", "src.imp:6: Mateusz 1,3: the word"},
        {"no New Testament", "$$$Genesis 1:1\na\n", "--force", "src.imp: no book of the New Testament"},
        {"not a known form", "Księga rodu\n", "--force", "src.imp: the form of the source is not recognised"},
        {"book files without --force", source(), "", "nt: book files exist already (Mateusz.txt): --force"},
        // A reader's own refusal names the book as the importer's do, not as the source spells it.
        {"a CSV verse not a number", "book,chapter,verse,text\nMatt,1,1,a\nMatt,1,x,b\n", "--force",
         "src.csv:3: Mateusz 1: the verse \"x\" is not a number", "src.csv"},
        {"a CSV book by number", "book,chapter,verse,text\n40,1,x,b\n", "--force",
         "src.csv:2: Mateusz 1: the verse \"x\" is not a number", "src.csv"},
        {"OSIS not well formed",
         "<osis><osisText><div type=\"book\" osisID=\"Matt\"><chapter osisID=\"Matt.1\">\n"
         "<verse osisID=\"Matt.1.1\">a</chapter>\n",
         "--force", "src.osis:2: Mateusz 1,1: XML error", "src.osis"},
        {"a USFM verse not a number", "\\id MAT\n\\c 1\n\\v x a\n", "--force",
         "src.usfm:3: Mateusz 1: the verse \"x\" is not a number", "src.usfm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that nothing a failed case left in "nt" reaches the next
        // one.
        ScratchDir dir;
        oldText(dir);
        dir.writeFile(c.file, c.source);
        // Taken after the setup and just before the run; equality afterwards covers names as well
        // as contents, so a stray scratch file would show as much as a changed book.
        const auto before = snapshot(dir.at("nt"));
        const ProgramRun r = run(dir, std::string(c.options) + " " + c.file + " nt");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("ntsearch-import: " + std::string(c.message)), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(dir.at("nt")), before);
    }
}

TEST(Program, ARefusedImportMakesNoFolder) {
    ScratchDir dir;
    dir.writeFile("src.imp", source("A Juda 3 spłodził."));
    // The target lies two folders deep and neither exists, so looking for "fresh" alone also
    // catches a parent that was made before the source was refused.
    const ProgramRun r = run(dir, "src.imp fresh/nt");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir.at("fresh")));
}

// A write that fails (here past a file size limit, as on a full disk)
// takes back every folder the run made on the way to DIR, not DIR alone.
TEST(Program, AFailedWriteTakesBackTheFoldersMadeOnTheWay) {
    ScratchDir dir;
    std::string text;
    // The verse texts alone make 40 × 20 + (1 + … + 40) = 800 + 820 = 1620 characters in the one
    // book file, which has to stay above the size limit set below.
    for (int v = 1; v <= 40; ++v)
        text += "$$$Matthew 1:" + std::to_string(v) + "\nKsięga rodu Jezusa " + std::string(v, 'a') + ".\n";
    dir.writeFile("src.imp", text);
    // ulimit -f 2 counts blocks of 512 bytes in a POSIX shell, so a file may reach 1024 bytes.
    // Going past it raises SIGXFSZ, which would kill the program; the empty trap makes the shell
    // ignore the signal, the program inherits that, and the write fails with an error it can
    // report and clean up after.
    const ProgramRun r = run(dir, "src.imp fresh/data/nt", "trap '' XFSZ; ulimit -f 2;");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.at("fresh")));
}

// Scratch folders left by a run from before the swap kept a journal, read
// by their content: the old Mateusz aside and a new one in its place, the
// old Obj aside with none: the old text is put back, and the import goes on.
TEST(Program, ALeftoverScratchFolderIsRecoveredByTheNextRun) {
    ScratchDir dir;
    oldText(dir);
    dir.makeDir("nt/ntsearch-import.old");
    // Mateusz exists both aside and in place, with different texts, so the test can tell which one
    // won; Obj exists only aside and has to be moved back.
    dir.writeFile("nt/ntsearch-import.old/Mateusz.txt", "old text\r\n");
    dir.writeFile("nt/ntsearch-import.old/Obj.txt", "old Obj\r\n");
    dir.writeFile("nt/Mateusz.txt", "new text\r\n");
    dir.writeFile("src.imp", source());
    ProgramRun r = run(dir, "--recover nt");
    EXPECT_EQ(r.status, 0) << r.err;
    // Compared whole, not searched: the recovery prints this line and no other.
    EXPECT_EQ(r.err, "ntsearch-import: an import stopped while it moved the books: the old text was put back\n");
    const auto recovered = snapshot(dir.at("nt"));
    EXPECT_EQ(recovered.at("Mateusz.txt"), "old text\r\n");
    EXPECT_EQ(recovered.at("Obj.txt"), "old Obj\r\n");
    EXPECT_EQ(recovered.count("ntsearch-import.old/"), 0u);
    // A second recovery finds no trace of the first: it says so and changes nothing, which shows
    // that the scratch folder was really used up.
    r = run(dir, "--recover nt");
    EXPECT_EQ(r.err, "ntsearch-import: nothing to recover: no import was stopped in nt\n");
    EXPECT_EQ(snapshot(dir.at("nt")), recovered);
}

TEST(Program, ForceReplacesTheTextAndAFreshFolderIsMadeWithItsResultFolders) {
    ScratchDir dir;
    oldText(dir);
    // A book of the earlier text that the new source lacks: it has to be removed, or old and new
    // text would stand mixed in the folder.
    dir.writeFile("nt/Judy.txt", "old Jude\r\n");
    // The source now has Matthew 1,1-3 and Mark 1,1, hence 2 books and 4 verses in the report.
    // Without --strict the typographic quotes are replaced and reported, where the strict case
    // above is refused. The literal is split so that the A is not read as part of \x9E.
    dir.writeFile("src.imp", source("\xE2\x80\x9E" "A Juda\xE2\x80\x9D", "Mark"));
    ProgramRun r = run(dir, "--force src.imp nt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("form: imp"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("written: 2 books, 4 verses"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("U+201E (\xE2\x80\x9E) replaced by \" 1 time, first at src.imp:6: Mateusz 1,3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("removed: Judy.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("absent from the source: Lukasz,"), std::string::npos) << r.err;
    const auto after = snapshot(dir.at("nt"));
    // Mateusz, Marek, slownik, dat, wynik.dat, wrs, and the forms index when the build has the dictionary.
    EXPECT_EQ(after.size(), realDictionaryFiles().dict.empty() ? 6u : 7u);
    // The bytes are code page 852: \x9d is Ł and \x97 is Ś. The 50 bytes are 33 of title and blank
    // line, 12 of chapter heading and the 5 of "1 Ksi", ending just before the ę.
    EXPECT_EQ(after.at("Mateusz.txt").substr(0, 50), "EWANGELIA WED\x9dUG \x97W. MATEUSZA\r\n\r\nROZDZIA\x9d 1\r\n1 Ksi");
    // The search result is not part of the text, so --force must leave it alone.
    EXPECT_EQ(after.at("slownik/dat/wynik.dat"), "Jezus\r\n");
    EXPECT_FALSE(after.count("Judy.txt"));

    // Standard input, into a folder that is not there yet.
    r = run(dir, "- fresh/nt < src.imp");
    // No --force here, since a folder that does not exist holds no books to replace.
    ASSERT_EQ(r.status, 0) << r.err;
    const auto fresh = snapshot(dir.at("fresh/nt"));
    EXPECT_TRUE(fresh.count("slownik/dat/") && fresh.count("slownik/wrs/"));
    // The same source gives the same bytes whether it comes from a named file or from standard
    // input.
    EXPECT_EQ(fresh.at("Mateusz.txt"), after.at("Mateusz.txt"));
    // Only 2 of the 27 books are there; the missing ones are warnings, and warnings leave the
    // status at 0.
    EXPECT_EQ(run(dir, "--check fresh/nt").status, 0);
}

TEST(Program, UsageHelpAndVersion) {
    ScratchDir dir;
    struct Case {
        const char* arguments;
        int status;
        std::string out;  // what it begins with; empty: nothing at all
        std::string err;  // what it holds; empty: nothing at all
    };
    // A wrong command line ends with 2, apart from the 1 of a refused import. None of the sources
    // and folders named here exists in dir, so each of these errors has to be found from the
    // arguments alone.
    const Case cases[] = {
        {"--help", 0, "Usage: ntsearch-import [--format imp|csv|osis|usfm] [--numbering 66|73]", ""},
        {"--version", 0, "ntsearch-import ", ""},
        {"", 2, "", "no SOURCE given"},
        {"--format pdf src", 2, "", "unknown form 'pdf'"},
        {"--numbering 70 src", 2, "", "--numbering is 66 or 73"},
        {"--bogus src", 2, "", "unknown argument '--bogus'"},
        {"a b c", 2, "", "unexpected argument 'c'"},
        {"--check --force", 2, "", "--check takes"},
        {"--check --numbering 73 nt", 2, "", "--check takes"},
        {"--check --dictionary pl.dict nt", 2, "", "--check takes"},
        {"--recover --dictionary pl.dict nt", 2, "", "--recover takes"},
        {"--index --force nt", 2, "", "--index takes one folder and no other option but --wait and --dictionary"},
        {"--index nt other", 2, "", "--index takes"},
        {"--index --recover nt", 2, "", "--check, --recover and --index do not go together"},
        {"src.imp --dictionary", 2, "", "--dictionary needs the dictionary's .dict file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun r = run(dir, c.arguments);
        EXPECT_EQ(r.status, c.status);
        if (c.out.empty()) {
            EXPECT_EQ(r.out, "");
        } else {
            // rfind with position 0 can match only at the start, so this asks whether the output
            // begins with the text.
            EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        }
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
}

// The process's handler for a signal is in place (its bit in SigCgt).
bool catches(pid_t pid, int signal) {
    // SigCgt is a hexadecimal mask in which signal n has bit n - 1: SIGTERM, 15, is 0x4000, and
    // shifted right by 14 gives 1. The 7 skips the label, and stoull skips the tab after it. A
    // process that is gone gives no such line and counts as not catching.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// A signal while the source is still being read: the status tells which,
// and the folder is as it was.
TEST(Program, ASignalWhileReadingLeavesTheFolderAsItWas) {
    // 130 is 128 + 2 and 143 is 128 + 15, as a shell reports these signals; SIGHUP shares the
    // status of SIGTERM and does not get 129.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 143}}) {
        SCOPED_TRACE(signal);
        ScratchDir dir;
        oldText(dir);
        const auto before = snapshot(dir.at("nt"));
        // The source comes through a pipe whose write end the test holds, so the program cannot
        // reach the end of its input and is still reading when the signal arrives.
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        const std::string target = dir.at("nt");
        const std::string errPath = dir.at("err.txt");
        const pid_t pid = ::fork();
        // Between fork and exec the child only rearranges its descriptors. If exec fails, _exit
        // leaves without running the test program's own cleanup, and 127 matches no expected
        // status.
        if (pid == 0) {
            ::dup2(input[0], 0);
            ::close(input[1]);
            // The error output goes beside "nt", not into it, or the snapshot would differ through
            // the test's own doing.
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            ::execl(NTSEARCH_IMPORT_PROGRAM, NTSEARCH_IMPORT_PROGRAM, "--force", "-", target.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(input[0]);
        // A verse that is begun but has no successor yet, and short enough for the pipe to take it
        // before the program reads.
        const std::string part = "$$$Matthew 1:1\nKsięga\n";
        ASSERT_EQ(::write(input[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
        // Waits up to 500 × 10 ms, five seconds, for the handler. A signal sent before it is in
        // place would take its default action and kill the program, and the WIFEXITED check below
        // would fail.
        for (int i = 0; i < 500 && !catches(pid, signal); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid, signal);
        // The write end is closed only after waitpid, so it is the signal and not the end of the
        // input that stops the program.
        int result = 0;
        ::waitpid(pid, &result, 0);
        ::close(input[1]);
        // The program has to exit by itself after its cleanup; a death by the signal does not
        // count, even though a shell would show the same number for it.
        ASSERT_TRUE(WIFEXITED(result));
        EXPECT_EQ(WEXITSTATUS(result), status);
        EXPECT_EQ(snapshot(dir.at("nt")), before);
        std::ifstream err(errPath);
        const std::string said{std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()};
        EXPECT_EQ(said, "ntsearch-import: stopped: nothing was written\n");
    }
}

TEST(Program, CheckListsEachFaultWithItsFileAndLine) {
    ScratchDir dir;
    dir.writeFile("src.imp", source());
    ASSERT_EQ(run(dir, "src.imp nt").status, 0);
    ProgramRun r = run(dir, "--check nt");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("nt/Marek.txt: warning: the book file is missing"), std::string::npos) << r.out;
    // The source holds Matthew and Jude, so 27 - 2 = 25 books are missing, one warning each, and
    // the status stays 0.
    EXPECT_NE(r.out.find("2 book files checked: 0 faults, 25 warnings"), std::string::npos) << r.out;

    dir.writeFile("nt/Judy.txt", "LIST JUDY\r\n\r\nROZDZIA\x9d 1\r\n1 Juda 5\r\n1 s\xC5\x82uga\n");
    // A single file may be checked as well as a folder; the path is printed as it was given.
    r = run(dir, "--check nt/Judy.txt");
    EXPECT_EQ(r.status, 1);
    // The 5 starts a verse as the editions read it: verse 1 then comes after it.
    EXPECT_NE(r.out.find("nt/Judy.txt:4: '5' inside verse text"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nt/Judy.txt:5: verse 1 after verse 5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nt/Judy.txt:5: UTF-8 bytes where code page 852 belongs"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  mend it with: iconv -f UTF-8 -t CP852//TRANSLIT"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nt/Judy.txt:5: the line ends with LF alone"), std::string::npos) << r.out;

    // The summary counts the findings above it, faults and warnings apart.
    r = run(dir, "--check nt");
    EXPECT_EQ(r.status, 1);
    std::size_t faults = 0, warnings = 0;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("nt/", 0) != 0) continue;  // a mend, or the summary
        // The conditional yields one of the two counters itself, so the increment goes to warnings
        // or to faults and never to both.
        ++(line.find(": warning: ") != std::string::npos ? warnings : faults);
    }
    EXPECT_GT(faults, 0u);
    EXPECT_GT(warnings, 0u);
    // The line break in front pins the start of the summary line: without it the 2 could be the
    // end of a larger number such as 12.
    EXPECT_NE(r.out.find("\n2 book files checked: " + std::to_string(faults) + " faults, " + std::to_string(warnings) +
                         " warnings\n"),
              std::string::npos)
        << r.out;
}

TEST(Program, CheckPassesTheRealText) {
    if (!fs::exists(fs::path(NTSEARCH_CORPUS_DIR) / "Mateusz.txt")) GTEST_SKIP() << corpusNotFound();
    ScratchDir dir;
    const ProgramRun r = run(dir, "--check '" NTSEARCH_CORPUS_DIR "'");
    EXPECT_EQ(r.status, 0) << r.out;
    // The text searched for stops at the faults, so warnings about the real text are allowed here.
    EXPECT_NE(r.out.find("27 book files checked: 0 faults"), std::string::npos) << r.out;
}

}  // namespace
