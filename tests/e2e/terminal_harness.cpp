/*
 * Runs a program under test as a child process, either on a pseudo-terminal or with its keys on a
 * pipe, and turns what it writes into a screen that tests can read as text. On the terminal path
 * the child's output goes through pump into a libvterm emulator, and the text, cursor and colour
 * queries read that emulator, so the screen they see changes only when a wait, a resize or
 * waitExit pumps. The waits share two pieces of state: closed_, set once the terminal side has
 * ended, and status_, set once the child has been reaped. The pipe path collects raw output to the
 * end of input, and renderScreen then plays it into a fresh emulator of the standard size. Rows
 * and columns are counted from 1 here and from 0 in libvterm.
 */
#include "terminal_harness.h"

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait for ever". The cast drops
// fractions, so less than a millisecond left already counts as expired.
std::chrono::milliseconds left(Clock::time_point deadline) {
    auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return rest.count() < 0 ? std::chrono::milliseconds(0) : rest;
}

// The cap of 60000 ms keeps the count within poll's int; callers loop on their own deadline, so a
// longer wait just takes several rounds.
int pollTimeout(std::chrono::milliseconds timeout) {
    return static_cast<int>(std::min<long long>(timeout.count(), 60000));
}

// Encodes one code point in one to four bytes. For example U+017C takes the second branch: 0xC0 |
// 5 gives C5, and 0x80 | 0x3C gives BC.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Folds both kinds of ending into one number, as shells do: exit code 3 gives 3, death by SIGQUIT
// (3) gives 131. A program that itself exits with 131 looks the same.
int exitStatus(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

// The PC's 16 colours, in the PC's order (blue is 1, red is 4).
struct Rgb {
    int r, g, b;
};
// The position in this table is the PC colour number, which nearestPc returns, so the order of the
// entries matters.
constexpr Rgb pcPalette[16] = {
    {0, 0, 0},      {0, 0, 170},     {0, 170, 0},     {0, 170, 170},   {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},   {170, 170, 170}, {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},  {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

// ANSI colour index 0..15 to PC colour: the two orders differ in the blue
// and red bits.
int ansiToPc(int index) {
    // Swaps bits 0 and 2 of the index and keeps bit 3, the bright bit: ANSI red 1 becomes 4,
    // bright red 9 becomes 4 | 8 = 12.
    static constexpr int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return base[index & 7] | (index & 8);
}

// Smallest squared distance in RGB wins, and a tie stays with the lower number because the
// comparison is strict. For example (205, 0, 0) is 1225 from entry 4 and 16950 from entry 12, so
// it gives 4.
int nearestPc(int r, int g, int b) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = r - pcPalette[i].r, dg = g - pcPalette[i].g, db = b - pcPalette[i].b;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// The colour comes by value because the RGB conversion below rewrites it in place. The default
// colours have no PC number of their own and are taken as light grey on black.
int pcColour(const VTermScreen* screen, VTermColor colour, bool foreground, bool bold) {
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return bold ? 15 : 7;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
        int pc = ansiToPc(colour.indexed.idx);
        // Bold stands for the bright half of the palette, for the foreground alone: bold ANSI red
        // is 4 + 8 = 12. A colour that is already bright stays as it is.
        if (foreground && bold && pc < 8) pc += 8;
        return pc;
    }
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return nearestPc(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

// Writes everything, going on after partial writes and interruptions. The terminal's master side
// is non-blocking, so a full buffer shows as EAGAIN and is waited out with poll. Any other error,
// such as the reader having gone, gives -1.
int writeToProgram(const char* bytes, std::size_t length, int fd) {
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 1000);
                continue;
            }
            return -1;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return 0;
}

// libvterm calls this with its replies when the program asks the terminal something, such as the
// cursor position. It gets a pointer to the descriptor, not its value, so it follows hangUp
// setting master_ to -1.
void answerTerminalQuery(const char* bytes, std::size_t length, void* user) {
    writeToProgram(bytes, length, *static_cast<int*>(user));
}

struct IgnoreSigpipe {
    IgnoreSigpipe() { ::signal(SIGPIPE, SIG_IGN); }
};
// Built before main runs, so a write to a pipe whose program has already ended returns an error
// instead of killing the test process. An ignored signal stays ignored across fork and execv, so
// the children start with SIGPIPE ignored too.
const IgnoreSigpipe ignoreSigpipe;

// Environment of the child: the caller's, with the terminal and the locale
// fixed so the program's output does not depend on who runs the tests, then
// what the test asks for.
void setChildEnvironment(const ChildSetup& setup) {
    ::setenv("TERM", "xterm", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // Applied last, so a test can override even TERM and the locale; an entry without a value
    // removes the variable.
    for (const auto& [name, value] : setup.environment) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

// The program and its arguments as execv takes them (pointers into the
// strings, which must outlive the call).
std::vector<char*> argumentVector(std::string& program, std::vector<std::string>& arguments) {
    // The strings are taken by non-const reference because execv wants char* entries, and the
    // closing null pointer is how it finds the end of the list.
    std::vector<char*> argv{program.data()};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// In the child: the program started in directory, with the environment the
// test asks for. It ends with 126 when the directory cannot be entered and
// 127 when the program cannot be started.
[[noreturn]] void execProgram(const std::string& programPath, std::vector<char*>& argv, const std::string& directory,
                              const ChildSetup& setup) {
    // A failure here leaves through _exit, not exit, so the forked copy of the test process
    // neither flushes inherited stdio buffers nor runs exit handlers.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    // A signal that dumps core must not leave a file behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    setChildEnvironment(setup);
    ::execv(programPath.c_str(), argv.data());
    ::_exit(127);
}

// The UTF-8 form of each byte of a single-byte character set ("?" where
// the set has no character).
std::vector<std::string> singleByteSet(const std::string& charset) {
    // Fails with an exception when iconv does not know the set, rather than giving a table of
    // question marks.
    iconv_t cd = ::iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv lacks " + charset);
    std::vector<std::string> table(256);
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8];
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Each byte is converted alone, from a reset state. In code page 852, for instance, 0xBE
        // gives the two bytes C5 BC, and the distance outPtr has moved is the length kept.
        if (::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) table[b] = "?";
        else table[b].assign(out, static_cast<std::size_t>(outPtr - out));
    }
    ::iconv_close(cd);
    return table;
}

// Columns from..to (1-based) of a row of an emulated screen, as UTF-8.
std::string screenCells(const VTermScreen* screen, int row, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column) {
        // Zeroed first, so a position outside the emulated screen, which libvterm does not fill
        // in, reads as a space like an empty cell.
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        // A cell can hold a base character followed by combining marks, so one column may give
        // several code points and the text may have more bytes than columns.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) appendUtf8(text, cell.chars[i]);
    }
    return text;
}

// Rows are joined by line feeds with none after the last, so a search in this text does not match
// a phrase that wraps from one row to the next. The size is the fixed rows by columns, whatever
// the terminal's current size.
std::string wholeScreen(const VTermScreen* screen) {
    std::string text;
    for (int row = 1; row <= TerminalHarness::rows; ++row) {
        if (row > 1) text += '\n';
        text += screenCells(screen, row, 1, TerminalHarness::columns);
    }
    return text;
}

}  // namespace

TerminalHarness::TerminalHarness(const std::filesystem::path& program, const std::filesystem::path& workDir,
                                 const ChildSetup& setup) {
    // Made absolute before the fork, because the child changes directory before execv and a
    // relative path would then be looked up in the work directory.
    std::string programPath = std::filesystem::absolute(program).string();
    const std::string directory = workDir.string();
    std::vector<std::string> arguments = setup.arguments;
    std::vector<char*> argv = argumentVector(programPath, arguments);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(setup.startRows);
    size.ws_col = static_cast<unsigned short>(setup.startColumns);
    // The size is handed to forkpty, so the program finds it set from its first instruction; the
    // emulator below is created with the same numbers.
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) execProgram(programPath, argv, directory, setup);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    vterm_ = vterm_new(setup.startRows, setup.startColumns);
    vterm_set_utf8(vterm_, 1);
    // With a charset named, pump translates each output byte through this table; an empty table
    // means the program's output is already UTF-8.
    if (!setup.terminalCharset.empty()) byteToUtf8_ = singleByteSet(setup.terminalCharset);
    // libvterm keeps the address of master_, so the harness must stay where it is in memory while
    // the emulator lives.
    vterm_output_set_callback(vterm_, answerTerminalQuery, &master_);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
}

TerminalHarness::~TerminalHarness() {
    // A missing status_ means the child has not been reaped. Once it has, its process number may
    // belong to another process, so it must not be signalled.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int st = 0;
        while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
    }
    if (master_ >= 0) ::close(master_);
    if (vterm_ != nullptr) vterm_free(vterm_);
}

void TerminalHarness::type(std::string_view keys) {
    writeToProgram(keys.data(), keys.size(), master_);
}

void TerminalHarness::signal(int signalNumber) {
    if (pid_ > 0 && !status_) ::kill(pid_, signalNumber);
}

// Closing the master side makes the kernel hang up the program's terminal. Setting closed_ lets
// waitExit go straight to waiting for the process, and the -1 keeps the destructor from closing
// the descriptor twice.
void TerminalHarness::hangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    closed_ = true;
}

// Reads the settings through a new descriptor of the slave side, which works even after the
// program has ended as long as the master is open; after hangUp it throws. O_NOCTTY keeps the
// terminal from becoming the test process's own controlling terminal.
termios TerminalHarness::mode() const {
    termios settings{};
    const char* name = master_ >= 0 ? ::ptsname(master_) : nullptr;
    int slave = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
    if (slave < 0) throw std::runtime_error("cannot open the terminal's slave side");
    if (::tcgetattr(slave, &settings) != 0) {
        ::close(slave);
        throw std::runtime_error("tcgetattr failed");
    }
    ::close(slave);
    return settings;
}

void TerminalHarness::resize(int newColumns, int newRows) {
    // What the program wrote at the old size is read at that size first.
    pump(std::chrono::milliseconds(0));
    // The emulator changes size before the program is told, so whatever the program draws in
    // response lands on a screen of the new size.
    vterm_set_size(vterm_, newRows, newColumns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(newRows);
    size.ws_col = static_cast<unsigned short>(newColumns);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

// Waits for output up to the timeout, then reads all there is. The result says whether the
// terminal is still open, not whether anything arrived: a timeout or an interrupted poll also
// gives true.
bool TerminalHarness::pump(std::chrono::milliseconds timeout) {
    if (closed_) return false;
    pollfd p{master_, POLLIN, 0};
    int ready = ::poll(&p, 1, pollTimeout(timeout));
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            if (byteToUtf8_.empty()) {
                vterm_input_write(vterm_, buffer, static_cast<std::size_t>(n));
            } else {
                std::string utf8;
                for (ssize_t i = 0; i < n; ++i) utf8 += byteToUtf8_[static_cast<unsigned char>(buffer[i])];
                vterm_input_write(vterm_, utf8.data(), utf8.size());
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        // EIO (or end of file): every descriptor of the slave side is closed,
        // so the program has ended.
        closed_ = true;
        return false;
    }
}

bool TerminalHarness::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Tested before the deadline and the closed flag, so output that came with the program's
        // last bytes or in the final pump still counts. With a zero timeout the condition is
        // tested once and nothing is read.
        if (done()) return true;
        if (closed_) return false;
        auto rest = left(deadline);
        if (rest.count() == 0) return false;
        pump(rest);
    }
}

bool TerminalHarness::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
    return waitUntil([&] { return screenText().find(text) != std::string::npos; }, timeout);
}

bool TerminalHarness::waitForCursor(int row, int column, std::chrono::milliseconds timeout) {
    return waitUntil([&] { return cursorRow() == row && cursorColumn() == column; }, timeout);
}

bool TerminalHarness::waitForTextAt(int row, int column, std::string_view text, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            // Compares just the start of the cells from that column on, so "Ksiega : M" matches a
            // row showing "Ksiega : Mateusz". Text longer than the rest of the row cannot match.
            std::string cells = cellsText(row, column, columns);
            return cells.compare(0, text.size(), text) == 0;
        },
        timeout);
}

// Keeps reading until the terminal closes, since a program with unread output could block on a
// full terminal and not finish. It then collects the status, and kills the program when the time
// is up.
std::optional<int> TerminalHarness::waitExit(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    const auto deadline = Clock::now() + timeout;
    while (!closed_ && left(deadline).count() > 0) pump(left(deadline));
    int st = 0;
    for (;;) {
        pid_t done = ::waitpid(pid_, &st, WNOHANG);
        if (done < 0 && errno == EINTR) continue;
        if (done == pid_) {
            status_ = exitStatus(st);
            return status_;
        }
        // With the terminal closed the program may still be ending.
        if (!closed_ || left(deadline).count() == 0) break;
        ::poll(nullptr, 0, 5);
    }
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    // The killed program's status is stored, so this call returns nothing but a later one returns
    // 128 + 9 = 137.
    status_ = exitStatus(st);
    return std::nullopt;
}

std::string TerminalHarness::cellsText(int row, int from, int to) const {
    return screenCells(screen_, row, from, to);
}

std::string TerminalHarness::rowText(int row) const {
    return cellsText(row, 1, columns);
}

std::string TerminalHarness::screenText() const {
    return wholeScreen(screen_);
}

// Takes the column first, unlike the other functions here. The result is a PC text attribute:
// yellow (14) on blue (1) gives 14 + 16 * 1 = 30.
int TerminalHarness::attribute(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    int fg = pcColour(screen_, cell.fg, true, cell.attrs.bold != 0);
    int bg = pcColour(screen_, cell.bg, false, false);
    // Swapped after bold has been applied, so in a bold reversed cell the bright colour ends up as
    // the background.
    if (cell.attrs.reverse != 0) std::swap(fg, bg);
    return fg + 16 * bg;
}

int TerminalHarness::cursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos.row + 1;
}

int TerminalHarness::cursorColumn() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos.col + 1;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so a test that
// must tell the two apart has to check for existence.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held; its directory must already exist.
void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An empty list of names means every .txt file of bookDir. copy_file throws when the source is
// missing or the target already exists, so the work directory must not hold those books yet.
void prepareWorkDir(const std::filesystem::path& workDir, const std::filesystem::path& bookDir,
                    std::initializer_list<std::string_view> names, WorkDirOptions options) {
    namespace fs = std::filesystem;
    // Copies, not links: the program's existence test asks for a regular file.
    if (names.size() == 0) {
        for (const fs::directory_entry& entry : fs::directory_iterator(bookDir)) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt")
                fs::copy_file(entry.path(), workDir / entry.path().filename());
        }
    } else {
        for (std::string_view name : names) {
            std::string file = std::string(name) + ".txt";
            fs::copy_file(bookDir / file, workDir / file);
        }
    }
    if (options.datDir) fs::create_directories(workDir / "slownik" / "dat");
    if (options.wrsDir) fs::create_directories(workDir / "slownik" / "wrs");
}

// Gives the program the keys as standard input and gathers standard output and standard error in
// one stream, in the order written.
PipeRun runWithPipe(const std::filesystem::path& program, const std::filesystem::path& workDir,
                    std::string_view keys, std::chrono::milliseconds timeout, const ChildSetup& setup) {
    std::string programPath = std::filesystem::absolute(program).string();
    const std::string directory = workDir.string();
    std::vector<std::string> arguments = setup.arguments;
    std::vector<char*> argv = argumentVector(programPath, arguments);
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // After dup2 the child closes its original pipe ends. If it kept the write end of its own
    // input, it would hold that pipe open itself and would not see the end of the keys.
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
        execProgram(programPath, argv, directory, setup);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The keys fit in the pipe's buffer, so they can all be written before
    // the program reads any; closing the pipe then marks the end of input.
    writeToProgram(keys.data(), keys.size(), in[1]);
    ::close(in[1]);

    PipeRun run;
    const auto deadline = Clock::now() + timeout;
    bool ended = false;
    while (!ended && left(deadline).count() > 0) {
        pollfd p{out[0], POLLIN, 0};
        int ready = ::poll(&p, 1, pollTimeout(left(deadline)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file comes once no process holds the write end any more, which is why the parent
        // closed its own copy above.
        if (n <= 0) {
            ended = true;
        } else {
            run.output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(out[0]);
    if (!ended) ::kill(pid, SIGKILL);
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    // -1 marks a run stopped by the timeout, whatever the kill left as its status; the output read
    // until then is still returned.
    run.status = ended ? exitStatus(st) : -1;
    return run;
}

std::string renderScreen(std::string_view output) {
    VTerm* vterm = vterm_new(TerminalHarness::rows, TerminalHarness::columns);
    vterm_set_utf8(vterm, 1);
    VTermScreen* screen = vterm_obtain_screen(vterm);
    vterm_screen_reset(screen, 1);
    // Plain text rows end with a bare line feed, which a terminal takes as
    // "down one row" only.
    std::string bytes;
    for (char c : output) {
        // A line that already ends in CR LF just gets a second carriage return, which leaves the
        // cursor in column 1 as before.
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    vterm_input_write(vterm, bytes.data(), bytes.size());
    std::string text = wholeScreen(screen);
    vterm_free(vterm);
    return text;
}
