#pragma once
// Runs a whole program in a pseudo-terminal of 80 x 25 cells and reads its
// screen through a terminal emulator (libvterm), so a test sees what a user
// would: the characters and colours of each cell.
//
// All waiting is a poll on the terminal with a deadline; a program that does
// not show what is expected makes the wait return false, never hang.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/scratch_dir.h"

// What a test may change in how the program is started: its arguments, and
// environment variables set (a value) or removed (nullopt) after the usual
// TERM=xterm, LANG=LC_ALL=C.UTF-8.
struct ChildSetup {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // TerminalHarness only: the terminal's character set. Empty is UTF-8;
    // otherwise a single-byte set (such as ISO-8859-2) in which the terminal
    // reads the program's output, as a terminal set to it would.
    std::string terminalCharset;
    // TerminalHarness only: the window's size at the start.
    int startColumns = 80;
    int startRows = 25;
};

struct VTerm;
struct VTermScreen;

class TerminalHarness {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    static constexpr std::chrono::milliseconds defaultTimeout{20000};

    // Starts the program with the working directory workDir, TERM=xterm and
    // LANG=LC_ALL=C.UTF-8, as setup changes them. The program starts at once; wait for its screen
    // before typing (keys typed before it sets raw mode would be cooked).
    TerminalHarness(const std::filesystem::path& program, const std::filesystem::path& workDir,
                    const ChildSetup& setup = {});
    // Kills the program if it is still running.
    ~TerminalHarness();
    TerminalHarness(const TerminalHarness&) = delete;
    TerminalHarness& operator=(const TerminalHarness&) = delete;

    // Writes bytes to the terminal as typed keys (UTF-8 for non-ASCII
    // letters, "\r" for Enter, "\x1c" for Ctrl+\).
    void type(std::string_view keys);

    // Sends a signal to the program.
    void signal(int signalNumber);

    // Closes the terminal, as when its window is closed: the program gets
    // SIGHUP and its reads fail. Nothing more is shown after it.
    void hangUp();

    // The terminal's settings as the program sees them (the slave side).
    termios mode() const;

    // Gives the terminal a new size, as a user dragging the window would:
    // the emulator keeps what fits, and the program gets SIGWINCH.
    void resize(int newColumns, int newRows);

    // Reads the program's output until the predicate holds (true) or the
    // deadline passes or the program closes the terminal (false, unless the
    // predicate then holds).
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = defaultTimeout);

    // Waits until text stands anywhere on the screen / on row (1-based)
    // starting at column (1-based).
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout = defaultTimeout);
    bool waitForTextAt(int row, int column, std::string_view text,
                       std::chrono::milliseconds timeout = defaultTimeout);
    // Waits until the cursor stands at row, column (1-based). A drawing may
    // reach the harness in pieces, so the cursor is read only once it is
    // where it should be: text seen on the screen does not yet mean that
    // the drawing's final cursor move has arrived.
    bool waitForCursor(int row, int column, std::chrono::milliseconds timeout = defaultTimeout);

    // Reads all remaining output until the program ends and returns its exit
    // status (128 + the signal number when a signal killed it); nullopt when
    // it has not ended by the deadline (it is then killed).
    std::optional<int> waitExit(std::chrono::milliseconds timeout = defaultTimeout);

    // Row 1..25 as UTF-8 text, all 80 cells (an empty cell is a space).
    std::string rowText(int row) const;
    // Columns from..to (1-based, inclusive) of a row.
    std::string cellsText(int row, int from, int to) const;
    // The whole screen, rows joined by "\n", for failure messages.
    std::string screenText() const;

    // The PC colour attribute of a cell (column, row 1-based): foreground
    // colour 0..15 plus 16 times the background colour 0..7. Colours are
    // taken as the terminal shows them: palette indices as they are (bold
    // lifts 0..7 to 8..15), RGB colours to the nearest PC colour. A default
    // background counts as black and a default foreground as light grey (7),
    // so text meant as bright white must set its colour.
    int attribute(int column, int row) const;

    // The cursor position, 1-based.
    int cursorRow() const;
    int cursorColumn() const;

private:
    // Reads what is available within the timeout and feeds it to the
    // emulator; false when the terminal is closed.
    bool pump(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int master_ = -1;
    bool closed_ = false;
    std::optional<int> status_;
    std::vector<std::string> byteToUtf8_;  // single-byte terminal set: each byte's character; empty for UTF-8
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
};

// Whole-file helpers.
std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// Prepares a working directory for a run: symbolic links to the named book
// files of bookDir (every "*.txt" when names is empty) and, unless told
// otherwise, the directories slownik/dat and slownik/wrs.
struct WorkDirOptions {
    bool datDir = true;
    bool wrsDir = true;
};
void prepareWorkDir(const std::filesystem::path& workDir, const std::filesystem::path& bookDir,
                    std::initializer_list<std::string_view> names = {}, WorkDirOptions options = {});

// Runs the program with its keyboard on a pipe holding keys and its screen
// output on another pipe; returns the exit status (-1 when it did not end
// by the deadline and was killed) and all it wrote.
struct PipeRun {
    int status = -1;
    std::string output;
};
PipeRun runWithPipe(const std::filesystem::path& program, const std::filesystem::path& workDir,
                    std::string_view keys, std::chrono::milliseconds timeout = TerminalHarness::defaultTimeout,
                    const ChildSetup& setup = {});

// The screen (as TerminalHarness::screenText gives it) that output drawn for
// an 80 x 25 terminal leaves, or that plain text rows (e.g. PipeRun::output)
// stand for.
std::string renderScreen(std::string_view output);
