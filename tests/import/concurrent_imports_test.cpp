// Two imports into one folder, as real processes: a second one beside a
// first that holds the folder (it waits for its source on a pipe) is
// refused with nothing changed, or with --wait runs once the first has
// ended; two started together leave one whole text and no scratch folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Two texts of the same three books that differ in every book.
std::string text(const std::string& word) {
    return "$$$Matthew 1:1\nKsięga rodu " + word + ".\n$$$Mark 1:1\nPoczątek " + word + ".\n$$$Jude 1:1\nJuda, sługa " +
           word + ".\n";
}
const std::string textA = text("Jezusa"), textB = text("Chrystusa");

// The book files of a folder, by name.
std::map<std::string, std::string> booksIn(const fs::path& folder) {
    std::map<std::string, std::string> books;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        books[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    return books;
}

// An import started in dir: its standard input from input (a descriptor,
// or -1 for /dev/null), its standard error into errFile. With go given,
// it waits for a byte on that pipe before it starts, so that several
// start together.
pid_t start(const ScratchDir& dir, const std::vector<std::string>& arguments, const std::string& errFile,
            int input = -1, int go = -1) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (go >= 0) {
        char byte;
        if (::read(go, &byte, 1) != 1) ::_exit(126);
    }
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    const int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(err, 2);
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    std::vector<char*> argv{const_cast<char*>(NTSEARCH_IMPORT_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(NTSEARCH_IMPORT_PROGRAM, argv.data());
    ::_exit(127);
}

// The exit status of a process that has ended, -1 when a signal ended it.
int finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

// True once process pid holds the exclusive flock of folder, as
// /proc/locks shows it; reading that list takes no lock.
bool holdsLock(pid_t pid, const fs::path& folder) {
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0) return false;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, owner, device;
        fields >> number >> kind >> advisory >> mode >> owner >> device;
        if (kind == "FLOCK" && mode == "WRITE" && owner == std::to_string(pid) &&
            device.substr(device.rfind(':') + 1) == std::to_string(info.st_ino))
            return true;
    }
    return false;
}

class ConcurrentImports : public ::testing::Test {
protected:
    void SetUp() override {
        dir.writeFile("a.imp", textA);
        dir.writeFile("b.imp", textB);
        for (const char* name : {"a", "b"}) {
            const pid_t pid = start(dir, {std::string(name) + ".imp", std::string("ref-") + name}, dir.at("ref.err"));
            ASSERT_EQ(finish(pid), 0) << dir.readFile("ref.err");
        }
        booksA = booksIn(dir.at("ref-a"));
        booksB = booksIn(dir.at("ref-b"));
        ASSERT_EQ(booksA.size(), 3u);
        // The folder of the tests: text A, and a result file beside it.
        const pid_t pid = start(dir, {"a.imp", "nt"}, dir.at("ref.err"));
        ASSERT_EQ(finish(pid), 0) << dir.readFile("ref.err");
        dir.writeFile("nt/slownik/dat/wynik.dat", "Jezus\r\n");
    }

    // The folder holds one text whole, no scratch folder, and the result file.
    void expectOneText(const std::map<std::string, std::string>& expected) {
        EXPECT_EQ(booksIn(dir.at("nt")), expected);
        EXPECT_FALSE(fs::exists(dir.at("nt/ntsearch-import.new")));
        EXPECT_FALSE(fs::exists(dir.at("nt/ntsearch-import.old")));
        EXPECT_EQ(dir.readFile("nt/slownik/dat/wynik.dat"), "Jezus\r\n");
    }

    ScratchDir dir;
    std::map<std::string, std::string> booksA, booksB;
};

TEST_F(ConcurrentImports, ASecondImportBesideARunningOneIsRefusedOrWaitsForIt) {
    // The first import holds the folder while it waits for its source.
    int source[2];
    ASSERT_EQ(::pipe(source), 0);
    const pid_t first = start(dir, {"--force", "-", "nt"}, dir.at("first.err"), source[0]);
    ::close(source[0]);
    for (int i = 0; i < 500 && !holdsLock(first, dir.at("nt")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(holdsLock(first, dir.at("nt"))) << dir.readFile("first.err");
    const auto before = snapshot(dir.at("nt"));

    const pid_t refused = start(dir, {"--force", "b.imp", "nt"}, dir.at("second.err"));
    EXPECT_EQ(finish(refused), 1);
    const std::string said = dir.readFile("second.err");
    EXPECT_NE(said.find("ntsearch-import: nt: another import is running in this folder (--wait waits for it)\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("remove"), std::string::npos) << said;
    EXPECT_EQ(snapshot(dir.at("nt")), before);

    const pid_t waiting = start(dir, {"--wait", "--force", "b.imp", "nt"}, dir.at("waiting.err"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(running(waiting)) << dir.readFile("waiting.err");
    EXPECT_EQ(snapshot(dir.at("nt")), before);

    // The first gets its source and ends; then the second runs.
    ASSERT_EQ(::write(source[1], textA.data(), textA.size()), static_cast<ssize_t>(textA.size()));
    ::close(source[1]);
    EXPECT_EQ(finish(first), 0) << dir.readFile("first.err");
    EXPECT_EQ(finish(waiting), 0) << dir.readFile("waiting.err");
    expectOneText(booksB);
}

// Each round starts two imports of the two texts at once: each writes its
// text or is refused because the other runs (as one is in some round);
// with --wait both write, one after the other. The folder then holds one
// of the texts whole, the one written last.
TEST_F(ConcurrentImports, TwoStartedTogetherLeaveOneWholeText) {
    for (const bool wait : {false, true}) {
        int refusals = 0;
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE((wait ? "--wait, round " : "round ") + std::to_string(round));
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            std::vector<std::string> options{"--force"};
            if (wait) options.insert(options.begin(), "--wait");
            std::vector<std::string> withA = options, withB = options;
            withA.insert(withA.end(), {"a.imp", "nt"});
            withB.insert(withB.end(), {"b.imp", "nt"});
            const pid_t a = start(dir, withA, dir.at("a.err"), -1, go[0]);
            const pid_t b = start(dir, withB, dir.at("b.err"), -1, go[0]);
            ::close(go[0]);
            ASSERT_EQ(::write(go[1], "ab", 2), 2);
            ::close(go[1]);
            const int statusA = finish(a), statusB = finish(b);
            const std::string saidA = dir.readFile("a.err"), saidB = dir.readFile("b.err");
            for (const auto& [status, said] : {std::pair{statusA, saidA}, {statusB, saidB}}) {
                if (status == 0) continue;
                EXPECT_FALSE(wait) << said;
                EXPECT_EQ(status, 1) << said;
                EXPECT_NE(said.find("another import is running in this folder"), std::string::npos) << said;
            }
            ASSERT_TRUE(statusA == 0 || statusB == 0) << saidA << saidB;
            const auto books = booksIn(dir.at("nt"));
            EXPECT_TRUE(books == booksA || books == booksB);
            if (statusA != 0) {
                EXPECT_EQ(books, booksB);
            }
            if (statusB != 0) {
                EXPECT_EQ(books, booksA);
            }
            refusals += (statusA != 0) + (statusB != 0);
            expectOneText(books);
        }
        // Started together, they ran at the same time in some round.
        if (!wait) {
            EXPECT_GT(refusals, 0);
        }
    }
}

}  // namespace
