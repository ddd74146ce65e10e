#pragma once
// Raw mode on a terminal while a RawMode lives: keys reach the program one by
// one without echo, Ctrl+\ is the interrupt (Ctrl+Break) and every other
// control key is a key. The mode found is put back by restore(), by the
// destructor, and by the emergency path at exit() or on a fatal signal.

#include <termios.h>

class RawMode {
public:
    // Does nothing when fd is not a terminal.
    explicit RawMode(int fd);
    ~RawMode() { restore(); }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    void restore();

private:
    int fd_ = -1;  // the terminal in raw mode, -1 when none
    termios saved_{};
};
