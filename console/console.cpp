#include "console/console.h"

#include "common/break_flag.h"
#include "console/keys.h"

void Console::checkBreak() {
    if (!breakflag::pending()) return;
    breakflag::clear();
    queue_.clear();
    keys_.discard();
    screen_.write("^C\r\n");
    (void)sink_.release(screen_);  // the break is the outcome, shown or not
    throw BreakRequested{};
}

void Console::clearScreen() {
    checkBreak();
    screen_.clear();
    sink_.cleared();
    sink_.changed(screen_);
}

void Console::gotoXY(int x, int y) {
    checkBreak();
    screen_.gotoXY(x, y);
    sink_.changed(screen_);
}

void Console::write(std::string_view text) {
    checkBreak();
    screen_.write(text);
    sink_.changed(screen_);
}

void Console::writeCells(std::string_view text) {
    checkBreak();
    screen_.writeCells(text);
    sink_.changed(screen_);
}

void Console::present() {
    checkBreak();
    sink_.present(screen_);
}

void Console::release() {
    checkBreak();
    const DosError error = sink_.release(screen_);
    if (error != DosError::None) throw DosFailure{error, "screen write"};
}

std::optional<std::uint8_t> Console::nextKey() {
    for (;;) {
        if (!queue_.empty()) {
            std::uint8_t key = queue_.front();
            queue_.pop_front();
            return key;
        }
        if (ended_) {
            // A hang-up sends its signal as the input ends: the break wins.
            checkBreak();
            return std::nullopt;
        }
        // Nothing may stay undrawn while the user is awaited.
        sink_.present(screen_);
        switch (keys_.waitForKeys(queue_)) {
            case KeySource::Wait::Keys: break;
            // If the signal was not a break, checkBreak returns and the wait starts again.
            case KeySource::Wait::Interrupted: checkBreak(); break;
            // The loop goes on, so keys that came together with the end are still delivered first.
            case KeySource::Wait::Ended: ended_ = true; break;
        }
    }
}

std::uint8_t Console::readKey() {
    checkBreak();
    if (auto key = nextKey()) return *key;
    throw endOfInputFailure();
}

void Console::echo(std::string_view text) {
    screen_.write(text);
    sink_.changed(screen_);
}

void Console::readLine() {
    checkBreak();
    int typed = 0;  // echoed characters that Backspace may take back
    for (;;) {
        auto key = nextKey();
        checkBreak();
        if (!key || *key == Key::Enter) break;
        if (*key == Key::Extended) {
            // Left in the queue, the scan code would be taken for text: 72, the up arrow, would
            // echo as H.
            nextKey();  // its scan code: no text
        } else if (*key == Key::Backspace) {
            // The count keeps Backspace from wiping out the prompt before the typed text.
            if (typed > 0) {
                echo("\b \b");
                --typed;
            }
        } else if (*key >= 32) {
            char c = static_cast<char>(*key);
            echo(std::string_view(&c, 1));
            ++typed;
        }
    }
    echo("\r\n");
}
