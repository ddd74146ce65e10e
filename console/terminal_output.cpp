#include "console/terminal_output.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/emergency_restore.h"

namespace {

// Changes that come sooner than this after the last drawing wait for the next.
constexpr auto drawInterval = std::chrono::milliseconds(20);

}  // namespace

TerminalOutput::TerminalOutput(int fd, GlyphTable glyphs)
    : fd_(fd), glyphs_(std::move(glyphs)), plain_(isatty(fd) == 0) {
    readWindowSize();
}

void TerminalOutput::readWindowSize() {
    winsize size{};
    bool known = !plain_ && ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
    view_.visibleColumns = known ? size.ws_col : ScreenBuffer::columns;
    view_.visibleRows = known ? size.ws_row : ScreenBuffer::rows;
}

void TerminalOutput::resized(const ScreenBuffer& screen) {
    if (plain_) return;
    readWindowSize();
    // The terminal may have moved, cut or kept the old cells in any way:
    // nothing of what it shows is known any more.
    clear();
    (void)draw(screen);
}

DosError TerminalOutput::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !broken_) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        DosError error = DosError::DiskFull;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, 1000) > 0) continue;
            error = DosError::DriveNotReady;
        } else if (n < 0) {
            error = dosErrorFromErrno(errno);
        }
        // The screen is gone (hang-up, closed pipe, full device). During the
        // run the keys and the files still work, so it goes on without a
        // display; only a release reports the failure.
        broken_ = true;
        return error;
    }
    return DosError::None;
}

void TerminalOutput::clear() {
    if (plain_) return;
    owed_ += TerminalView::clearBytes;
    view_.cleared();
}

DosError TerminalOutput::draw(const ScreenBuffer& screen) {
    if (plain_) return DosError::None;
    DosError error = DosError::None;
    std::string out = std::move(owed_);
    owed_.clear();
    const bool small = view_.visibleColumns < ScreenBuffer::columns || view_.visibleRows < ScreenBuffer::rows;
    out += small ? renderScreen(view_, screenForWindow(screen, view_.visibleColumns, view_.visibleRows), glyphs_)
                 : renderScreen(view_, screen, glyphs_);
    if (view_.autowrapOff) emergency::outputChanged(fd_);
    if (!out.empty()) error = send(out);
    lastDraw_ = std::chrono::steady_clock::now();
    return error;
}

void TerminalOutput::drawIfDue(const ScreenBuffer& screen) {
    if (std::chrono::steady_clock::now() - lastDraw_ >= drawInterval) (void)draw(screen);
}

DosError TerminalOutput::release(const ScreenBuffer& screen) {
    if (plain_) {
        // A break gives the display back before the end of the run does:
        // the screen is written once, as the break left it.
        if (plainWritten_) return DosError::None;
        plainWritten_ = true;
        return send(plainScreen(screen, glyphs_));
    }
    DosError error = draw(screen);
    if (!view_.autowrapOff) return error;
    const DosError reset = send(std::string(TerminalView::resetBytes));
    view_.settingsReset();
    emergency::outputRestored();
    return error != DosError::None ? error : reset;
}
