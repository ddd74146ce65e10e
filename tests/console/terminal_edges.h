#pragma once
// The terminal edge as the console tests drive it: the locale fixed to UTF-8,
// keys on a pipe and the screen on a pseudo-terminal (or, for a run whose
// output is no terminal, on another pipe).

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal.h"

// The terminal takes its character set from the environment: fixed to UTF-8
// for the test, and put back afterwards.
class Utf8Locale {
public:
    Utf8Locale() {
        if (const char* old = std::getenv("LC_ALL")) old_ = old;
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    ~Utf8Locale() {
        if (old_) setenv("LC_ALL", old_->c_str(), 1);
        else unsetenv("LC_ALL");
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    std::optional<std::string> old_;
};

inline void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Everything readable on a non-blocking descriptor now.
inline std::string readAvailable(int fd) {
    std::string all;
    char bytes[4096];
    for (;;) {
        ssize_t n = read(fd, bytes, sizeof bytes);
        if (n <= 0) return all;
        all.append(bytes, static_cast<std::size_t>(n));
    }
}

inline void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        ASSERT_GT(n, 0);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// A Terminal whose keys come from a pipe and whose screen goes to a
// pseudo-terminal (read from its master side), or into a pipe.
class PipeTerminal {
public:
    enum class Screen { Terminal, Pipe };

    explicit PipeTerminal(Screen screen = Screen::Terminal) {
        EXPECT_EQ(pipe(keys_), 0);
        if (screen == Screen::Pipe) {
            EXPECT_EQ(pipe(shown_), 0);
        } else {
            EXPECT_EQ(openpty(&shown_[0], &shown_[1], nullptr, nullptr, nullptr), 0);
            // What is sent arrives as sent: no CR added before a line feed.
            termios raw{};
            tcgetattr(shown_[1], &raw);
            cfmakeraw(&raw);
            tcsetattr(shown_[1], TCSANOW, &raw);
        }
        fcntl(shown_[0], F_SETFL, O_NONBLOCK);
        // The console waits with poll, so it must not mind.
        fcntl(keys_[0], F_SETFL, O_NONBLOCK);
        terminal_ = std::make_unique<Terminal>(keys_[0], shown_[1]);
    }
    ~PipeTerminal() {
        terminal_.reset();
        for (int* fd : {&keys_[0], &keys_[1], &shown_[0], &shown_[1]}) closeIfOpen(*fd);
    }
    PipeTerminal(const PipeTerminal&) = delete;
    PipeTerminal& operator=(const PipeTerminal&) = delete;

    Console& console() { return terminal_->console(); }
    void type(std::string_view bytes) { writeAll(keys_[1], bytes); }
    void endInput() { closeIfOpen(keys_[1]); }
    int keyWriter() const { return keys_[1]; }
    // What the terminal was sent since the last call.
    std::string shown() { return readAvailable(shown_[0]); }
    // Ends the terminal's life early, as the end of the run does.
    void close() { terminal_.reset(); }

private:
    Utf8Locale locale_;
    int keys_[2] = {-1, -1};
    int shown_[2] = {-1, -1};
    std::unique_ptr<Terminal> terminal_;
};
