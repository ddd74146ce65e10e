// The program's terminal under bad conditions: closed at a prompt, a fatal
// signal from outside, and a scan that takes long.

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>

#include "e2e_support.h"

namespace {

// The settings a new pseudo-terminal starts with: what the harness's
// terminal held before the program changed it.
termios freshTerminalMode() {
    int master = -1;
    int slave = -1;
    termios mode{};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(slave, &mode);
        close(master);
        close(slave);
    }
    return mode;
}

void expectSameMode(const termios& got, const termios& expected) {
    EXPECT_EQ(got.c_iflag, expected.c_iflag);
    EXPECT_EQ(got.c_oflag, expected.c_oflag);
    EXPECT_EQ(got.c_lflag, expected.c_lflag);
    EXPECT_EQ(got.c_cflag, expected.c_cflag);
    EXPECT_EQ(std::memcmp(got.c_cc, expected.c_cc, sizeof got.c_cc), 0);
}

// The hang-up sends SIGHUP, a Ctrl+Break, as the input ends: the break wins
// over the failed key read.
TEST(ClosedTerminal, AtAPromptEndsAsACtrlBreak) {
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        SampleSession session(edition);
        TerminalHarness& terminal = session.terminal;
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        terminal.type("Jezus\r");
        ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
        terminal.hangUp();
        EXPECT_EQ(terminal.waitExit(), 255);
    }
}

TEST(FatalSignal, GivesTheTerminalBackAndEndsWithTheSignal) {
    const termios before = freshTerminalMode();
    for (int signal : {SIGQUIT, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(signal);
        SampleSession session(shortEdition());
        TerminalHarness& terminal = session.terminal;
        ASSERT_TRUE(reachesPhrasePrompt(terminal));
        EXPECT_EQ(terminal.mode().c_lflag & ICANON, 0u) << "raw mode while the program runs";
        terminal.signal(signal);
        EXPECT_EQ(terminal.waitExit(), 128 + signal);
        expectSameMode(terminal.mode(), before);
    }
}

// A scan that cannot end while the test holds it: the reference list is a
// FIFO that the test opens but does not read, so the scan of a book full of
// hits blocks once the pipe is full. The book's status line and the name
// typed last must stand on the terminal by then.
TEST(LongScan, StatusLineIsShownBeforeTheBookIsScanned) {
    ScratchDir dir;
    prepareWorkDir(dir.path(), sampleDir(), {"Marek"});
    const std::filesystem::path list = dir.path() / "slownik/dat/wynik.dat";
    ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
    const int reader = open(list.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        std::ofstream book(dir.path() / "Mateusz.txt", std::ios::binary);
        for (int i = 0; i < 200000; ++i) book << "Jezus ";
    }
    TerminalHarness terminal(shortEdition().program, dir.path());
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    // All keys at once: no wait for a key comes between the last of them and
    // the scan.
    terminal.type("Jezus\rwynik\r");
    EXPECT_TRUE(terminal.waitForTextAt(10, 1, "Ksiega : Mateusz", std::chrono::seconds(3))) << terminal.screenText();
    EXPECT_EQ(terminal.cellsText(2, 1, 36), std::string(namePrompt) + "wynik");
    EXPECT_EQ(summaryRow(terminal), 0) << "the scan is held";
    EXPECT_EQ(terminal.screenText().find("Runtime error"), std::string::npos) << terminal.screenText();
    close(reader);
}

}  // namespace
