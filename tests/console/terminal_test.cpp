// The terminal edge itself: drawing on the descriptor, the break signals,
// raw mode, and giving the terminal back on every way out.

#include "console/terminal.h"

#include <pthread.h>
#include <pty.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/dos_error.h"
#include "console/keys.h"
#include "console/terminal_render.h"
#include "tests/console/terminal_edges.h"
#include "tests/support/screen_text.h"

namespace {

TEST(PipeTerminalTest, ScreenIsDrawnBeforeAKeyIsAwaitedAndLeftStanding) {
    PipeTerminal terminal;
    {
        Console& console = terminal.console();
        console.setAttribute(Attr::Normal);
        console.clearScreen();
        console.gotoXY(3, 2);
        console.write("Ksiega : \xa5");
        terminal.type("k");
        EXPECT_EQ(console.readKey(), 'k');
        std::string out = terminal.shown();
        EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos) << "the terminal is cleared too";
        EXPECT_NE(out.find("\x1b[97;40m"), std::string::npos);
        EXPECT_NE(out.find("Ksiega : ą"), std::string::npos);
        EXPECT_EQ(console.screen().cursorX(), 13);
        EXPECT_EQ(out.substr(out.size() - 2), "ą") << "the cursor is left after the text without a move";
        EXPECT_EQ(out.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
        console.gotoXY(1, 5);
        console.write("end");
    }
    terminal.close();
    std::string out = terminal.shown();
    EXPECT_NE(out.find("end"), std::string::npos) << "drawn at the end";
    EXPECT_EQ(out.substr(out.size() - 9), "\x1b[0m\x1b[?7h") << "colours reset and autowrap back on last";
}

// A clear in the middle of a run goes to the terminal before anything drawn
// after it: blanking only the cells that changed would leave whatever the
// terminal shows outside the screen, and its colours, as they were.
TEST(PipeTerminalTest, AClearAfterADrawingClearsTheTerminalFirst) {
    PipeTerminal terminal;
    Console& console = terminal.console();
    console.setAttribute(Attr::Normal);
    console.clearScreen();
    console.gotoXY(1, 10);
    console.write("Ksiega : Mateusz");
    console.present();
    ASSERT_NE(terminal.shown().find("Ksiega : Mateusz"), std::string::npos);

    console.clearScreen();
    console.gotoXY(1, 1);
    console.write("Jakiego");
    console.present();
    const std::string out = terminal.shown();
    const std::string_view clear = TerminalView::clearBytes;
    EXPECT_EQ(out.substr(0, clear.size()), clear) << "the terminal is cleared first";
    EXPECT_NE(out.find("Jakiego"), std::string::npos);
    EXPECT_EQ(out.find("Ksiega"), std::string::npos);
}

// Output that is no terminal gets no drawing, only the last screen as plain
// text when the display is given back, and that once.
TEST(PipeTerminalTest, AnOutputThatIsNoTerminalGetsTheLastScreenAsText) {
    PipeTerminal terminal(PipeTerminal::Screen::Pipe);
    Console& console = terminal.console();
    console.setAttribute(Attr::Normal);
    console.clearScreen();
    console.gotoXY(1, 21);
    console.write("Wersja skrocona.");
    console.gotoXY(1, 1);
    console.write("Ksiega : \xa5");
    console.present();
    terminal.type("k");
    EXPECT_EQ(console.readKey(), 'k');
    EXPECT_EQ(terminal.shown(), "") << "nothing drawn during the run";
    raise(SIGINT);
    EXPECT_THROW(console.write("x"), BreakRequested);
    const std::string rows = "Ksiega : ą^C\n" + std::string(19, '\n') + "Wersja skrocona.\n";
    EXPECT_EQ(terminal.shown(), rows);
    terminal.close();
    EXPECT_EQ(terminal.shown(), "") << "written once";
}

TEST(PipeTerminalTest, PresentDrawsAtOnceWhatAWriteHeldBack) {
    PipeTerminal terminal;
    Console& console = terminal.console();
    console.write("first");  // drawn: nothing was drawn before
    EXPECT_NE(terminal.shown().find("first"), std::string::npos);
    console.gotoXY(1, 10);
    console.write("Ksiega : Mateusz");  // held back: the last drawing was just now
    EXPECT_EQ(terminal.shown().find("Mateusz"), std::string::npos);
    console.present();
    EXPECT_NE(terminal.shown().find("Ksiega : Mateusz"), std::string::npos);
}

TEST(PipeTerminalTest, BreakSignalsStopTheNextOperationAndTheCaretCIsDrawnAtOnce) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        PipeTerminal terminal;
        Console& console = terminal.console();
        console.gotoXY(7, 4);
        console.write("ab");
        raise(signal);
        console.setAttribute(Attr::Field);  // no break check here
        EXPECT_THROW(console.write("x"), BreakRequested);
        EXPECT_EQ(trimmedRow(console.screen(), 4), "      ab^C");
        std::string out = terminal.shown();
        EXPECT_NE(out.find("^C"), std::string::npos);
        EXPECT_EQ(out.substr(out.size() - 9), "\x1b[0m\x1b[?7h") << "the terminal is given back at the break";
    }
}

TEST(PipeTerminalTest, BreakInterruptsAWaitForAKey) {
    PipeTerminal terminal;
    pthread_t reader = pthread_self();
    int keyWriter = terminal.keyWriter();
    std::mutex mutex;
    std::condition_variable waitOver;
    bool over = false;
    std::thread breaker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(reader, SIGINT);
        // Should the signal not end the wait, a key does, and the test fails
        // instead of hanging.
        std::unique_lock lock(mutex);
        if (!waitOver.wait_for(lock, std::chrono::seconds(3), [&] { return over; }))
            (void)!write(keyWriter, "z", 1);
    });
    std::optional<std::uint8_t> key;
    bool broke = false;
    try {
        key = terminal.console().readKey();
    } catch (const BreakRequested&) {
        broke = true;
    }
    {
        std::lock_guard lock(mutex);
        over = true;
    }
    waitOver.notify_one();
    breaker.join();
    EXPECT_TRUE(broke) << "key " << (key ? int(*key) : -1);
}

TEST(PipeTerminalTest, EscapeAtTheEndOfInputIsTheEscapeKey) {
    PipeTerminal terminal;
    terminal.type("a\r\n\x1b");
    terminal.endInput();
    Console& console = terminal.console();
    EXPECT_EQ(console.readKey(), 'a');
    EXPECT_EQ(console.readKey(), Key::Enter);
    EXPECT_EQ(console.readKey(), Key::Escape);
    for (int attempt = 0; attempt < 2; ++attempt) EXPECT_THROW(console.readKey(), DosFailure) << attempt;
}

TEST(PipeTerminalTest, SignalActionsArePutBack) {
    struct sigaction before[3] = {};
    const int watched[3] = {SIGINT, SIGQUIT, SIGPIPE};
    for (int i = 0; i < 3; ++i) sigaction(watched[i], nullptr, &before[i]);
    {
        PipeTerminal terminal;
        for (int i = 0; i < 3; ++i) {
            struct sigaction during = {};
            sigaction(watched[i], nullptr, &during);
            EXPECT_NE(during.sa_handler, before[i].sa_handler) << watched[i];
            if (watched[i] == SIGINT) {
                EXPECT_EQ(during.sa_flags & SA_RESTART, 0) << "a blocked read must end";
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        struct sigaction after = {};
        sigaction(watched[i], nullptr, &after);
        EXPECT_EQ(after.sa_handler, before[i].sa_handler) << watched[i];
    }
}

// The terminal on a pseudo-terminal: raw mode and its undoing.
class PtyTerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        fcntl(master, F_SETFL, O_NONBLOCK);
        ASSERT_EQ(tcgetattr(slave, &original), 0);
    }
    void TearDown() override {
        closeIfOpen(master);
        closeIfOpen(slave);
    }
    termios current() const {
        termios now{};
        tcgetattr(slave, &now);
        return now;
    }
    void expectOriginalMode() const {
        termios now = current();
        EXPECT_EQ(now.c_iflag, original.c_iflag);
        EXPECT_EQ(now.c_oflag, original.c_oflag);
        EXPECT_EQ(now.c_lflag, original.c_lflag);
        EXPECT_EQ(now.c_cflag, original.c_cflag);
        EXPECT_EQ(std::memcmp(now.c_cc, original.c_cc, sizeof now.c_cc), 0);
    }
    // Runs body in a child process with a Terminal on the pseudo-terminal;
    // returns the child's wait status.
    template <class Body>
    int inChild(Body body) {
        pid_t pid = fork();
        if (pid == 0) {
            // The signals that dump core must not leave a file behind.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            Terminal terminal(slave, slave);
            body(terminal.console());
            _exit(0);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    Utf8Locale locale;
    int master = -1;
    int slave = -1;
    termios original{};
};

TEST_F(PtyTerminalTest, RawModeWhileTheTerminalLivesThenRestored) {
    {
        Terminal terminal(slave, slave);
        termios raw = current();
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
        EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl+\\ must still interrupt";
        EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
        EXPECT_EQ(raw.c_cc[VINTR], 0x1c);
        EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
        EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
        EXPECT_EQ(raw.c_cc[VMIN], 1);
        EXPECT_EQ(raw.c_cc[VTIME], 0);
    }
    expectOriginalMode();
}

TEST_F(PtyTerminalTest, ControlKeysArriveAsKeysWithoutEcho) {
    Terminal terminal(slave, slave);
    Console& console = terminal.console();
    readAvailable(master);
    // Ctrl+V, Ctrl+S, Ctrl+Q, Ctrl+Z, Ctrl+C, Ctrl+O, Enter, then letters.
    writeAll(master, "\x16\x13\x11\x1a\x03\x0f\rabc\x1b[A");
    std::string codes;
    for (int i = 0; i < 12; ++i) codes += static_cast<char>(console.readKey());
    EXPECT_EQ(codes, "\x16\x13\x11\x1a\x03\x0f\rabc" + std::string(1, '\0') + static_cast<char>(Scan::Up));
    EXPECT_EQ(readAvailable(master).find("abc"), std::string::npos) << "typed keys are not echoed";
}

TEST_F(PtyTerminalTest, BreakShowsCaretCAndRestoresTheTerminal) {
    {
        Terminal terminal(slave, slave);
        Console& console = terminal.console();
        console.write("Ksiega : Jan");
        writeAll(master, "typed ahead");
        raise(SIGINT);
        EXPECT_THROW(console.write("x"), BreakRequested);
        EXPECT_EQ(trimmedRow(console.screen(), 1), "Ksiega : Jan^C");
        EXPECT_EQ(console.screen().cursorY(), 2);
        std::string out = readAvailable(master);
        EXPECT_NE(out.find("Ksiega : Jan"), std::string::npos);
        EXPECT_NE(out.find("\x1b[1;13H^C"), std::string::npos) << "^C drawn after the text";
        EXPECT_EQ(out.substr(out.size() - 5), "\x1b[?7h") << "autowrap back on";
        expectOriginalMode();
        // The keys typed ahead were discarded on the terminal as well.
        fcntl(slave, F_SETFL, O_NONBLOCK);
        char byte;
        EXPECT_LT(read(slave, &byte, 1), 1);
    }
    EXPECT_EQ(readAvailable(master), "") << "the terminal was already given back";
    expectOriginalMode();
}

// A fatal signal or exit() without the destructors: the terminal still
// comes back, and the way the process ended is what it would have been.
TEST_F(PtyTerminalTest, FatalSignalsAndExitGiveTheTerminalBack) {
    struct Case {
        const char* name;
        int signal;  // 0: exit(3)
    };
    const Case cases[] = {
        {"SIGQUIT", SIGQUIT}, {"SIGUSR1", SIGUSR1}, {"SIGABRT", SIGABRT},
        {"SIGSEGV", SIGSEGV}, {"SIGALRM", SIGALRM}, {"exit", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct sigaction before = {};
        sigaction(c.signal, nullptr, &before);
        if (c.signal != 0 && before.sa_handler != SIG_DFL) continue;  // a sanitizer's own: left alone
        readAvailable(master);
        int status = inChild([&](Console& console) {
            console.write("drawn");
            console.present();
            if (c.signal != 0) raise(c.signal);
            else exit(3);
        });
        if (c.signal != 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 3);
        }
        expectOriginalMode();
        std::string out = readAvailable(master);
        EXPECT_NE(out.find("drawn"), std::string::npos);
        EXPECT_EQ(out.substr(out.size() - 9), "\x1b[0m\x1b[?7h") << "colours and autowrap back last";
    }
}

// A terminal that hangs up ends its input before its SIGHUP is sent: the
// signal, a moment late, still makes the end a break, not a failed read.
TEST_F(PtyTerminalTest, AHangUpWhoseSignalComesLateIsABreak) {
    readAvailable(master);
    pid_t pid = fork();
    if (pid == 0) {
        close(master);
        Terminal terminal(slave, slave);
        try {
            terminal.console().write("ready");
            terminal.console().present();
            terminal.console().readKey();
        } catch (const BreakRequested&) {
            _exit(255);
        } catch (const DosFailure& failure) {
            _exit(static_cast<int>(failure.error));
        }
        _exit(0);
    }
    // The hang-up comes once the child waits for a key on its terminal.
    std::string shown;
    for (int i = 0; i < 500 && shown.find("ready") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shown += readAvailable(master);
    }
    ASSERT_NE(shown.find("ready"), std::string::npos) << shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    closeIfOpen(master);  // the other end gone: the child's read ends at once
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGHUP);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 255);
}

}  // namespace
