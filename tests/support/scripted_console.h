#pragma once
// The program's console fed by a script of key codes and drawn nowhere, for
// tests: the behaviour (break rule, line input, screen) is the real console's.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "console/console.h"

// Key codes as the keyboard gives them, one per wait; Ended once used up.
class ScriptKeys : public KeySource {
public:
    void type(std::string_view codes);
    void typeKey(std::uint8_t code) { keys_.push_back(code); }
    // Queues an extended key: 0, then the scan code.
    void pressExtended(std::uint8_t scan);
    // Ctrl+Break once this many further keys have been handed out (0: now);
    // the next console operation then sees it.
    void breakAfterKeys(std::size_t keys);
    // Ctrl+Break as the script runs out, the way a terminal's hang-up sends
    // its signal as the input ends.
    void breakAtEnd() { breakAtEnd_ = true; }

    std::size_t keysLeft() const { return keys_.size(); }

    Wait waitForKeys(std::deque<std::uint8_t>& queue) override;
    void discard() override { keys_.clear(); }

private:
    std::deque<std::uint8_t> keys_;
    long breakCountdown_ = -1;  // keys to hand out before Ctrl+Break; -1 none
    bool breakAtEnd_ = false;
};

// A display that shows nothing.
class NoScreen : public ScreenSink {
public:
    void cleared() override {}
    void changed(const ScreenBuffer&) override {}
    void present(const ScreenBuffer&) override {}
    DosError release(const ScreenBuffer&) override { return DosError::None; }
};

namespace scripted_detail {
// Built before the console that refers to them.
struct Parts {
    ScriptKeys keys;
    NoScreen noScreen;
};
}  // namespace scripted_detail

// A Console on a ScriptKeys, shown nowhere or on the sink given.
class ScriptedConsole : private scripted_detail::Parts, public Console {
public:
    ScriptedConsole() : Console(keys, noScreen) {}
    explicit ScriptedConsole(ScreenSink& sink) : Console(keys, sink) {}
    // A break left pending by a test does not reach the next one.
    ~ScriptedConsole();

    ScriptKeys& script() { return keys; }
    void type(std::string_view codes) { keys.type(codes); }
    void typeKey(std::uint8_t code) { keys.typeKey(code); }
    void pressExtended(std::uint8_t scan) { keys.pressExtended(scan); }
    void breakAfterKeys(std::size_t count) { keys.breakAfterKeys(count); }
    std::size_t keysLeft() const { return keys.keysLeft(); }
};
