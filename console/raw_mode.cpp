#include "console/raw_mode.h"

#include <unistd.h>

#include "console/emergency_restore.h"

RawMode::RawMode(int fd) {
    if (!isatty(fd) || tcgetattr(fd, &saved_) != 0) return;
    termios raw = saved_;
    // Ctrl+V, Ctrl+O, Ctrl+S, Ctrl+Q, Ctrl+Z and CR must reach the program
    // as keys; ISIG stays so that Ctrl+\ (moved to VINTR) is the Ctrl+Break
    // that interrupts even a blocked read.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VINTR] = 0x1c;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Recorded first, so that a signal during the change still undoes it.
    emergency::rawModeEntered(fd, saved_);
    if (tcsetattr(fd, TCSANOW, &raw) != 0) {
        emergency::rawModeLeft();
        return;
    }
    fd_ = fd;
}

void RawMode::restore() {
    if (fd_ < 0) return;
    tcsetattr(fd_, TCSANOW, &saved_);
    emergency::rawModeLeft();
    fd_ = -1;
}
