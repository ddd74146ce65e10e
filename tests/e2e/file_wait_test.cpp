// Result files and directories under bad conditions: a FIFO at the other
// end of a result file, a Ctrl+Break while a write waits, a process
// without descriptors to spare for the case-insensitive look-up, and one
// that may start no process or thread.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "e2e_support.h"
#include "tests/support/build_kind.h"

namespace {

namespace fs = std::filesystem;

void makeResultDirs(const fs::path& dir) {
    fs::create_directories(dir / "slownik/dat");
    fs::create_directories(dir / "slownik/wrs");
}

// A result file that is a FIFO nobody reads is not waited for: the open
// fails at once with 152 (drive not ready).
TEST(ResultFifo, WithoutAReaderStopsAtOnceWith152) {
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        ASSERT_EQ(::mkfifo((dir.path() / "slownik/dat/out.dat").c_str(), 0600), 0);
        TerminalHarness terminal(edition.program, dir.path());
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        terminal.type("Jezus\rout\r");
        EXPECT_EQ(terminal.waitExit(std::chrono::seconds(10)), 152) << terminal.screenText();
        EXPECT_NE(terminal.screenText().find("Runtime error 152 at create"), std::string::npos)
            << terminal.screenText();
    }
}

// A reader that takes nothing: once the FIFO's buffer is full the program
// waits in a write, and a Ctrl+Break (a signal) must end that wait.
TEST(ResultFifo, BreakEndsAWriteThatWaits) {
    ScratchDir dir;
    makeResultDirs(dir.path());
    // A hit in each of many verses: far more references than the writer's
    // buffer and the FIFO's hold together.
    std::string book = "EWANGELIA\r\n\r\nROZDZIA\x9D 1\r\n";
    for (int v = 1; v <= 60000; ++v) book += std::to_string(v) + " Jezus.\r\n";
    writeBytes(dir.path() / "Mateusz.txt", book);
    const fs::path fifo = dir.path() / "slownik/dat/out.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    TerminalHarness terminal(shortEdition().program, dir.path());
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    terminal.type("Jezus\rout\r");
    // The FIFO is full when the program waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int queued = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        terminal.waitUntil([] { return false; }, std::chrono::milliseconds(20));
        if (::ioctl(reader, FIONREAD, &queued) == 0 && queued >= 65536) break;
    }
    ASSERT_GE(queued, 65536) << terminal.screenText();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    terminal.signal(SIGTERM);
    EXPECT_EQ(terminal.waitExit(std::chrono::seconds(10)), 255) << terminal.screenText();
    EXPECT_NE(terminal.screenText().find("Ksiega : Mateusz^C"), std::string::npos) << terminal.screenText();
    EXPECT_EQ(terminal.screenText().find("Runtime error"), std::string::npos) << terminal.screenText();
    ::close(reader);
}

// Books named in upper case are found by listing the directory. Under a
// descriptor limit that leaves no descriptor for the listing, the run must
// stop with 4 (too many open files) instead of finding no book and ending
// with 0. The limit is lowered by a shell, in the child that becomes the
// program: stdin, stdout and stderr, then the lock on slownik and the
// result files, fill it.
TEST(DescriptorLimit, ExistenceTestThatCannotListStopsTheRun) {
    if (sanitizedBuild) GTEST_SKIP() << "the sanitizers' own checks need descriptors that the limit takes";
    struct Case {
        const EditionInfo& edition;
        int limit;  // the three standard descriptors, the lock's and one per result file
    };
    const Case cases[] = {{shortEdition(), 5}, {extendedEdition(), 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition.name);
        ScratchDir dir;
        makeResultDirs(dir.path() / "data");
        for (const std::string& name : bookNames()) {
            std::string upper = name + ".TXT";
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            fs::create_symlink(sampleDir() / (name + ".txt"), dir.path() / "data" / upper);
        }
        const fs::path wrapper = dir.path() / "limited.sh";
        // Descriptors the test inherited (from ctest, say) are closed first,
        // so that the limit leaves the program exactly the room it says.
        writeBytes(wrapper, "#!/bin/sh\nexec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-\nulimit -n " +
                                std::to_string(c.limit) + " || exit 99\nexec '" +
                                fs::absolute(c.edition.program).string() + "'\n");
        fs::permissions(wrapper, fs::perms::owner_all);
        PipeRun run = runWithPipe(wrapper, dir.path() / "data", "Jezus\rwynik\r\r");
        const std::string screen = renderScreen(run.output);
        EXPECT_EQ(run.status, 4) << screen;
        EXPECT_NE(screen.find("Runtime error 004 at find Mateusz.txt."), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Brak ksiegi"), std::string::npos) << screen;
    }
}

// A run needs no second process or thread: in a process that may start
// none, or only a few (a limit on processes, as in a container), it must
// still complete, with the same screen, files and status as one without the
// limit. A book of a hundred verses, each a hit, fills both result files.
// As root the limit binds only another user, so the run is made as nobody;
// a process of nobody's counts itself and its threads.
TEST(ProcessLimit, ARunNeedsNoSecondProcessOrThread) {
    if (sanitizedBuild) GTEST_SKIP() << "the leak check at exit needs a thread of its own";
    const bool root = ::geteuid() == 0;
    if (!fs::exists("/usr/bin/prlimit") || (root && !fs::exists("/usr/bin/setpriv")))
        GTEST_SKIP() << "prlimit, and as root setpriv, set the limit and the user";
    std::string book = "EWANGELIA\r\n\r\nROZDZIA\x9D 1\r\n";
    for (int v = 1; v <= 100; ++v) book += std::to_string(v) + " Jezus i Pan.\r\n";
    for (const auto& [edition, processes] : {std::pair{&shortEdition(), 1}, std::pair{&extendedEdition(), 1},
                                            std::pair{&shortEdition(), 3}, std::pair{&extendedEdition(), 3}}) {
        SCOPED_TRACE(std::string(edition->name) + ", processes " + std::to_string(processes));
        ScratchDir dir;
        const fs::path data = dir.path() / "data";
        makeResultDirs(data);
        writeBytes(data / "Mateusz.txt", book);
        // Where nobody may run the program and write its files.
        const fs::path program = dir.path() / "program";
        fs::copy_file(edition->program, program);
        for (const fs::path& p : {dir.path(), data, data / "slownik", data / "slownik/dat", data / "slownik/wrs"})
            fs::permissions(p, fs::perms::all);
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        const fs::path wrapper = dir.path() / "limited.sh";
        const std::string limited =
            "exec /usr/bin/prlimit --nproc=" + std::to_string(processes) + " '" + program.string() + "'";
        writeBytes(wrapper, "#!/bin/sh\n" +
                                (root ? "exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups sh -c \"" +
                                            limited + "\"\n"
                                      : limited + "\n"));
        fs::permissions(wrapper, fs::perms::owner_all);

        const auto results = [&] {
            return readBytes(data / "slownik/dat/wynik.dat") + "|" +
                   (edition->name == extendedEdition().name ? readBytes(data / "slownik/wrs/wynik.wrs") : "");
        };
        const PipeRun free = runWithPipe(program, data, "Jezus\rwynik\r\r");
        const std::string freeResults = results();
        fs::remove(data / "slownik/dat/wynik.dat");
        fs::remove(data / "slownik/wrs/wynik.wrs");
        const PipeRun bound = runWithPipe(wrapper, data, "Jezus\rwynik\r\r");
        ASSERT_EQ(free.status, 0) << renderScreen(free.output);
        EXPECT_EQ(bound.status, 0) << renderScreen(bound.output);
        EXPECT_EQ(renderScreen(bound.output), renderScreen(free.output));
        const std::string boundResults = results();
        EXPECT_TRUE(boundResults == freeResults) << boundResults.size() << " bytes of results, not " << freeResults.size();
    }
}

}  // namespace
