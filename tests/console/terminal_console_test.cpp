/*
 * Runs a TerminalConsole on real descriptors and checks both its screen buffer and the bytes it
 * sends out. The first fixture uses two pipes, where the test types into one and reads the drawing
 * from the other; the second uses a pseudo-terminal to check the terminal mode as well. Signals
 * are raised for real and are expected to surface as BreakRequested from a later console call. The
 * console changes signal handlers and the terminal mode while it lives and draws once more when
 * destroyed, so several tests put it in an inner scope and check after that scope ends.
 */
#include "console/terminal_console.h"

#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/dos_error.h"
#include "console/keys.h"

namespace {

std::string trimmedRow(const ScreenBuffer& screen, int y) {
    std::string row = screen.rowText(y);
    // On a blank row the search gives npos, and adding 1 wraps it to 0, so the whole row is erased
    // and the result is empty.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// The console takes its character set from the environment: the tests fix
// it to UTF-8 and put back what was there.
class Utf8Locale {
public:
    // The old value is copied before setenv runs, because the pointer from getenv may not stay
    // valid once the variable is changed.
    Utf8Locale() {
        if (const char* old = std::getenv("LC_ALL")) old_ = old;
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    ~Utf8Locale() {
        if (old_) setenv("LC_ALL", old_->c_str(), 1);
        else unsetenv("LC_ALL");
    }
    // A copy would restore the variable a second time, at the end of its own life.
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    // Empty when the variable was not set at all, which calls for unsetenv rather than setting it
    // to an empty string.
    std::optional<std::string> old_;
};

// Resetting the caller's variable to -1 makes a second call harmless; closing the same number
// again could hit a descriptor opened since.
void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Everything readable on a non-blocking descriptor now.
std::string readAvailable(int fd) {
    std::string all;
    char bytes[4096];
    for (;;) {
        ssize_t n = read(fd, bytes, sizeof bytes);
        // Both the end of the data (0) and a read that would block (-1) end the loop; other errors
        // do too and are not told apart.
        if (n <= 0) return all;
        all.append(bytes, static_cast<std::size_t>(n));
    }
}

// Goes on after a partial write. A failed ASSERT returns from this helper alone, so the calling
// test is marked as failed but runs on.
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        ASSERT_GT(n, 0);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Keys on one pipe, the screen on another.
class PipeConsoleTest : public ::testing::Test {
protected:
    // EXPECT is used because the ASSERT macros cannot be used in a constructor. The reading end of
    // the screen pipe is non-blocking so that shown() returns what is there instead of waiting for
    // more.
    PipeConsoleTest() {
        EXPECT_EQ(pipe(keys), 0);
        EXPECT_EQ(pipe(shownPipe), 0);
        fcntl(shownPipe[0], F_SETFL, O_NONBLOCK);
        // The console waits with poll, so it must not mind.
        fcntl(keys[0], F_SETFL, O_NONBLOCK);
    }
    // Consoles are locals of the test bodies, so they are gone before their descriptors are closed
    // here. A writer already closed by endInput is -1 and is skipped.
    ~PipeConsoleTest() override {
        for (int* fd : {&keys[0], &keys[1], &shownPipe[0], &shownPipe[1]}) closeIfOpen(*fd);
    }
    void type(std::string_view bytes) { writeAll(keys[1], bytes); }
    void endInput() { closeIfOpen(keys[1]); }
    std::string shown() { return readAvailable(shownPipe[0]); }
    // Counts codes, not keys: an arrow takes two calls of readKey. A count that is too high makes
    // the test wait for as long as the input stays open.
    std::string readCodes(TerminalConsole& console, int count) {
        std::string codes;
        for (int i = 0; i < count; ++i) codes += static_cast<char>(console.readKey());
        return codes;
    }

    // Being a member of the fixture, it is in place before a test body builds its console and is
    // undone after that console is gone.
    Utf8Locale locale;
    int keys[2] = {-1, -1};
    int shownPipe[2] = {-1, -1};
};

std::string extended(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST_F(PipeConsoleTest, KeysArriveDecodedAndEndOfInputIsAGeneralFailure) {
    TerminalConsole console(keys[0], shownPipe[1]);
    // Nine codes in all: a, two for Down, b, two for Left, one for the two-byte UTF-8 letter, one
    // Enter for CR LF, and the Escape.
    type("a\x1b[Bb\x1b[1;5D\xc4\x85\r\n\x1b");
    endInput();
    // The ESC last in the input counts as Escape rather than waiting for more.
    EXPECT_EQ(readCodes(console, 9),
              "a" + extended(Scan::Down) + "b" + extended(Scan::Left) + "\xa5\r\x1b");
    // Asked twice, because the end of input must be reported again on a further read and not just
    // once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            console.readKey();
            ADD_FAILURE() << "no failure at the end of input";
        } catch (const DosFailure& failure) {
            EXPECT_EQ(failure.error, DosError::GeneralFailure);
            EXPECT_EQ(static_cast<int>(failure.error), 162);
            EXPECT_EQ(failure.place, "key read: end of input");
        }
    }
}

TEST_F(PipeConsoleTest, PipedKeysWithCarriageReturns) {
    TerminalConsole console(keys[0], shownPipe[1]);
    type("Jezus\rwynik\r\r");
    EXPECT_EQ(readCodes(console, 13), "Jezus\rwynik\r\r");
}

TEST_F(PipeConsoleTest, LoneEscapeWhileInputStaysOpen) {
    TerminalConsole console(keys[0], shownPipe[1]);
    // The writer stays open, so no end of input settles what the ESC means: readKey has to stop
    // waiting for a sequence by itself. The x typed afterwards must then be a plain x and not
    // Alt+X.
    type("\x1b");
    EXPECT_EQ(console.readKey(), Key::Escape);
    type("x");
    EXPECT_EQ(console.readKey(), 'x');
}

TEST_F(PipeConsoleTest, ReadLineEchoesUpToEnterAndKeepsWhatFollows) {
    TerminalConsole console(keys[0], shownPipe[1]);
    console.gotoXY(5, 3);
    // The line starts in column 5. DEL takes back b, Left echoes nothing, so a, c and d stand
    // there when five backspaces arrive: three remove them and two have nothing left to remove.
    // Then e and f are echoed from column 5 again, Ctrl+A adds nothing, and Enter ends the line
    // with "rest" unread.
    type("ab\x7f" "c\x1b[Dd\x08\x08\x08\x08\x08" "ef\x01\rrest");
    console.readLine();
    // Backspace takes back only what the line echoed; keys without text
    // (Left, Ctrl+A) echo nothing.
    EXPECT_EQ(trimmedRow(console.screen(), 3), "    ef");
    EXPECT_EQ(console.screen().cursorX(), 1);
    EXPECT_EQ(console.screen().cursorY(), 4);
    EXPECT_EQ(console.readKey(), 'r');
}

TEST_F(PipeConsoleTest, ReadLineEndsAtTheEndOfInput) {
    TerminalConsole console(keys[0], shownPipe[1]);
    console.gotoXY(1, 11);
    type("xy");
    endInput();
    // The end of input finishes the line as Enter would, moving to the next row, where readKey
    // throws instead.
    console.readLine();
    EXPECT_EQ(trimmedRow(console.screen(), 11), "xy");
    EXPECT_EQ(console.screen().cursorY(), 12);
}

TEST_F(PipeConsoleTest, ScreenIsDrawnBeforeAKeyIsAwaitedAndLeftStanding) {
    {
        TerminalConsole console(keys[0], shownPipe[1]);
        console.setAttribute(Attr::Normal);
        console.clearScreen();
        console.gotoXY(3, 2);
        console.write("Ksiega : \xa5");
        type("k");
        EXPECT_EQ(console.readKey(), 'k');
        // Reading here also empties the pipe, so the output collected after the scope holds just
        // what was drawn from this point on.
        std::string out = shown();
        EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos) << "the terminal is cleared too";
        EXPECT_NE(out.find("\x1b[97;40m"), std::string::npos);
        EXPECT_NE(out.find("Ksiega : ą"), std::string::npos);
        // Nine bytes of "Ksiega : " and one letter, started in column 3, leave the cursor in
        // column 13.
        EXPECT_EQ(console.screen().cursorX(), 13);
        // The letter is one byte (0xA5) in the buffer but two in UTF-8, hence the last two bytes.
        EXPECT_EQ(out.substr(out.size() - 2), "ą") << "the cursor is left after the text without a move";
        EXPECT_EQ(out.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
        console.gotoXY(1, 5);
        console.write("end");
    }
    std::string out = shown();
    EXPECT_NE(out.find("end"), std::string::npos) << "drawn at the end";
    // The two sequences are 4 and 5 bytes long, together the last 9.
    EXPECT_EQ(out.substr(out.size() - 9), "\x1b[0m\x1b[?7h") << "colours reset and autowrap back on last";
}

// A signal does not throw by itself: it is noticed by the next operation that checks for a break,
// which shows ^C after the text, moves to the start of the next row and throws. setAttribute is
// called in between to show that it lets the break wait.
TEST_F(PipeConsoleTest, BreakAtEachConsoleOperation) {
    struct Case {
        const char* name;
        int signal;
        std::function<void(TerminalConsole&)> operation;
    };
    const Case cases[] = {
        {"write", SIGINT, [](TerminalConsole& c) { c.write("x"); }},
        {"gotoXY", SIGINT, [](TerminalConsole& c) { c.gotoXY(1, 1); }},
        {"clearScreen", SIGINT, [](TerminalConsole& c) { c.clearScreen(); }},
        {"readKey with a key waiting", SIGINT, [](TerminalConsole& c) { c.readKey(); }},
        {"readLine", SIGINT, [](TerminalConsole& c) { c.readLine(); }},
        {"SIGTERM", SIGTERM, [](TerminalConsole& c) { c.write("x"); }},
        {"SIGHUP", SIGHUP, [](TerminalConsole& c) { c.write("x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalConsole console(keys[0], shownPipe[1]);
        // A key and an Enter are ready, so that readKey and readLine would return, and the test
        // fail rather than hang, if the break went unnoticed.
        type("k\r");
        console.gotoXY(7, 4);
        console.write("ab");
        // raise returns after the handler has run in this thread, so the break is already noted
        // when the next line starts.
        raise(c.signal);
        console.setAttribute(Attr::Field);  // no break check here
        EXPECT_THROW(c.operation(console), BreakRequested);
        EXPECT_EQ(trimmedRow(console.screen(), 4), "      ab^C");
        EXPECT_EQ(console.screen().cursorX(), 1);
        EXPECT_EQ(console.screen().cursorY(), 5);
        EXPECT_NE(shown().find("^C"), std::string::npos) << "the ^C is drawn at once";
        // Once handled, the break is over.
        EXPECT_NO_THROW(console.write("z"));
        // The cases share one pipe, so keys this console did not read are removed before the next
        // console is built.
        readAvailable(keys[0]);
    }
}

TEST_F(PipeConsoleTest, BreakDropsKeysTypedAhead) {
    TerminalConsole console(keys[0], shownPipe[1]);
    type("ab");
    EXPECT_EQ(console.readKey(), 'a');  // 'b' is read and waits in the console
    raise(SIGINT);
    EXPECT_THROW(console.readKey(), BreakRequested);
    // With the input closed, a surviving b would be returned and no failure thrown; if it is gone,
    // readKey meets the end of input at once instead of waiting.
    endInput();
    EXPECT_THROW(console.readKey(), DosFailure) << "the key typed ahead is gone";
}

TEST_F(PipeConsoleTest, BreakInterruptsAWaitForAKey) {
    TerminalConsole console(keys[0], shownPipe[1]);
    // The signal is aimed at this thread, the one that waits in readKey; one sent to the whole
    // process could be handled by the helper thread and leave the wait undisturbed.
    pthread_t reader = pthread_self();
    int keyWriter = keys[1];
    std::mutex mutex;
    std::condition_variable waitOver;
    bool over = false;
    std::thread breaker([&] {
        // Gives the other thread time to enter its wait, so that the signal arrives during it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(reader, SIGINT);
        // Should the signal not end the wait, a key does, and the test fails
        // instead of hanging.
        std::unique_lock lock(mutex);
        // The predicate covers a notification sent before this wait begins, as well as spurious
        // wake-ups. The z is written just when three seconds pass without over being set.
        if (!waitOver.wait_for(lock, std::chrono::seconds(3), [&] { return over; }))
            (void)!write(keyWriter, "z", 1);
    });
    // Stays empty when the break ends the wait, and lets the failure message name the key that
    // came instead, or -1 for none.
    std::optional<std::uint8_t> key;
    bool broke = false;
    try {
        key = console.readKey();
    } catch (const BreakRequested&) {
        broke = true;
    }
    {
        // The flag is set under the mutex the helper waits with, so the change cannot slip in
        // between its check and its sleep. The inner scope frees the lock before the notification.
        std::lock_guard lock(mutex);
        over = true;
    }
    waitOver.notify_one();
    // A std::thread still joinable when destroyed would end the program, and the helper uses this
    // function's locals by reference.
    breaker.join();
    EXPECT_TRUE(broke) << "key " << (key ? int(*key) : -1);
}

TEST_F(PipeConsoleTest, SignalHandlersArePutBack) {
    struct sigaction before = {};
    // With a null new action, sigaction just reports the current one and changes nothing.
    sigaction(SIGINT, nullptr, &before);
    {
        TerminalConsole console(keys[0], shownPipe[1]);
        struct sigaction during = {};
        sigaction(SIGINT, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
        EXPECT_EQ(during.sa_flags & SA_RESTART, 0) << "a blocked read must be interrupted";
    }
    struct sigaction after = {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The console on a pseudo-terminal: raw mode and its undoing.
class PtyConsoleTest : public ::testing::Test {
protected:
    // The mode is saved before a test builds its console, as the reference for the checks that it
    // was restored. ASSERT is right here: without a pseudo-terminal the test body is not run.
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
    // Compares the flags and control characters one by one; comparing the whole struct as bytes
    // could trip over padding.
    void expectOriginalMode() const {
        termios now = current();
        EXPECT_EQ(now.c_iflag, original.c_iflag);
        EXPECT_EQ(now.c_oflag, original.c_oflag);
        EXPECT_EQ(now.c_lflag, original.c_lflag);
        EXPECT_EQ(now.c_cflag, original.c_cflag);
        EXPECT_EQ(std::memcmp(now.c_cc, original.c_cc, sizeof now.c_cc), 0);
    }

    Utf8Locale locale;
    int master = -1;
    int slave = -1;
    termios original{};
};

TEST_F(PtyConsoleTest, RawModeWhileTheConsoleLivesThenRestored) {
    {
        // The slave side serves as both keyboard and screen; the test acts as the terminal on the
        // master side.
        TerminalConsole console(slave, slave);
        termios raw = current();
        // Without ICANON keys arrive before Enter is pressed, without ECHO the terminal does not
        // print them, and without IEXTEN Ctrl+V is passed on as a key.
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
        EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl+\\ must still interrupt";
        // IXON would keep Ctrl+S and Ctrl+Q for flow control, and ICRNL would turn the CR of Enter
        // into LF.
        EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
        EXPECT_EQ(raw.c_cc[VINTR], 0x1c);
        EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
        EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
        // Together with a VTIME of 0 this lets a read return as soon as one byte is there.
        EXPECT_EQ(raw.c_cc[VMIN], 1);
        EXPECT_EQ(raw.c_cc[VTIME], 0);
    }
    expectOriginalMode();
}

TEST_F(PtyConsoleTest, ControlKeysArriveAsKeysWithoutEcho) {
    TerminalConsole console(slave, slave);
    // Discards whatever the console sent while starting, so the check for an echo looks at later
    // output.
    readAvailable(master);
    // Ctrl+V, Ctrl+S, Ctrl+Q, Ctrl+Z, Ctrl+C, Ctrl+O, Enter, then letters.
    writeAll(master, "\x16\x13\x11\x1a\x03\x0f\rabc\x1b[A");
    std::string codes;
    // Six control codes, Enter, three letters and the two codes of Up make twelve.
    for (int i = 0; i < 12; ++i) codes += static_cast<char>(console.readKey());
    EXPECT_EQ(codes, "\x16\x13\x11\x1a\x03\x0f\rabc" + extended(Scan::Up));
    EXPECT_EQ(readAvailable(master).find("abc"), std::string::npos) << "typed keys are not echoed";
}

TEST_F(PtyConsoleTest, BreakShowsCaretCAndRestoresTheTerminal) {
    {
        TerminalConsole console(slave, slave);
        console.write("Ksiega : Jan");
        // Left unread on purpose, to see that the break discards keys the console has not yet
        // taken from the terminal.
        writeAll(master, "typed ahead");
        raise(SIGINT);
        EXPECT_THROW(console.write("x"), BreakRequested);
        EXPECT_EQ(trimmedRow(console.screen(), 1), "Ksiega : Jan^C");
        EXPECT_EQ(console.screen().cursorY(), 2);
        std::string out = readAvailable(master);
        EXPECT_NE(out.find("Ksiega : Jan"), std::string::npos);
        // The text is 12 characters long, so ^C belongs in column 13 of row 1.
        EXPECT_NE(out.find("\x1b[1;13H^C"), std::string::npos) << "^C drawn after the text";
        EXPECT_EQ(out.substr(out.size() - 5), "\x1b[?7h") << "autowrap back on";
        // Checked while the console still exists: the break itself restores the mode, without
        // waiting for the destructor.
        expectOriginalMode();
        // The keys typed ahead were discarded on the terminal as well.
        fcntl(slave, F_SETFL, O_NONBLOCK);
        char byte;
        // An empty queue gives -1 on the non-blocking descriptor; a byte typed ahead would give 1.
        EXPECT_LT(read(slave, &byte, 1), 1);
    }
    // After a break the destructor must send nothing more, or it would write to a terminal that
    // was already handed back.
    EXPECT_EQ(readAvailable(master), "") << "the console already put everything back";
    expectOriginalMode();
}

}  // namespace
