// The command line: --help and --version print and exit without touching
// the terminal; any other argument is a one-line error with status 2.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "e2e_support.h"

namespace {

// Each test runs an edition's real program through runCommand, which forks, redirects the child's
// standard input and outputs, and gathers the exit status and both texts in a CommandRun. Every
// run gets a fresh ScratchDir, which is the program's working directory as well as the place of
// the captured outputs, so counting its entries shows whether the program left files there. The
// status stays -1 when the fork fails or the child does not exit normally, which no expected
// status matches.
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with its input from /dev/null and its two outputs into
// files of dir.
CommandRun runCommand(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const ScratchDir& dir) {
    // Made absolute before the fork: the child changes to dir before execv, where a relative path
    // would no longer lead to the program.
    std::string path = std::filesystem::absolute(program).string();
    // execv takes pointers to non-const characters, so argv points into this copy. The copy must
    // not grow or go away once the pointers are taken.
    std::vector<std::string> args = arguments;
    std::vector<char*> argv{path.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outFile = dir.at("stdout");
    const std::string errFile = dir.at("stderr");
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 126 tells a failed setup and 127 a failed execv from the statuses expected here. _exit
        // keeps the child from flushing stdio buffers copied from the test process.
        if (in < 0 || out < 0 || err < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    CommandRun run;
    int st = 0;
    // A child killed by a signal has no exit status, so run.status keeps its -1.
    if (pid > 0 && ::waitpid(pid, &st, 0) == pid && WIFEXITED(st)) run.status = WEXITSTATUS(st);
    run.out = dir.readFile("stdout");
    run.err = dir.readFile("stderr");
    return run;
}

std::string programName(const EditionInfo& edition) { return edition.program.filename().string(); }

TEST(CommandLine, HelpTellsUsageKeysHowToLeaveAndExitStatuses) {
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        ScratchDir dir;
        CommandRun run = runCommand(edition.program, {"--help"}, dir);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // rfind with position 0 can match only at the start, so 0 means the text begins with this
        // line.
        EXPECT_EQ(run.out.rfind("Usage: " + programName(edition) + " [--forms | --help | --version]\n", 0), 0u)
            << run.out;
        for (const char* needed : {"Enter", "Escape", "Ctrl+\\ leaves", "Exit status", "32:", "33:", "13:", "255",
                                   "slownik/dat/", "--forms", "slownik/formy.txt", "ntsearch-import --index ."})
            EXPECT_NE(run.out.find(needed), std::string::npos) << needed << " missing from\n" << run.out;
        // Checked both ways: the folder is named exactly when the edition writes context files.
        EXPECT_EQ(run.out.find("slownik/wrs/") != std::string::npos, edition.writesContext) << run.out;
        // Plain text: no screen drawn, no escape sequence.
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
        EXPECT_LT(std::count(run.out.begin(), run.out.end(), '\n'), 25) << "a few lines, not a screenful";
        EXPECT_EQ(dir.entryCount(), 2u) << "nothing but the two captured outputs";
    }
}

TEST(CommandLine, VersionIsOneLine) {
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        ScratchDir dir;
        CommandRun run = runCommand(edition.program, {"--version"}, dir);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, programName(edition) + " " NTSEARCH_VERSION "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(CommandLine, AnyOtherArgumentIsAOneLineErrorWithStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string named;  // the argument the message names
    };
    // With two arguments the message names the one at fault, wherever it stands: "--help
    // --nonsense" names the second, "x --help" the first. A repeated or second option is refused
    // too.
    const Case cases[] = {
        {{"-h"}, "-h"},
        {{"--helpme"}, "--helpme"},
        {{"wynik"}, "wynik"},
        {{""}, ""},
        {{"--help", "--nonsense"}, "--nonsense"},
        {{"--version", "--help"}, "--help"},
        {{"x", "--help"}, "x"},
        {{"--forms", "x"}, "x"},
        {{"--forms", "--forms"}, "--forms"},
        {{"-forms"}, "-forms"},
    };
    for (const EditionInfo& edition : bothEditions()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edition.name) + " " + c.arguments[0]);
            ScratchDir dir;
            CommandRun run = runCommand(edition.program, c.arguments, dir);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.rfind(programName(edition) + ": ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find("'" + c.named + "'"), std::string::npos) << run.err;
            // One newline, and that at the very end, makes the message a single finished line.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_EQ(run.err.back(), '\n');
        }
    }
}

}  // namespace
