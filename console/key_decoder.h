#pragma once
// Turns the bytes a terminal sends for keys into PC key codes. Pure: bytes
// are pushed in and codes pulled out; nothing here reads a descriptor or a
// clock. A sequence cut off between two pushes is simply held ("need more")
// until the rest arrives; the caller owns the short timer that decides that
// a lone ESC was the Escape key and reports it with timeout().
//
// What comes out, as the PC keyboard gives it:
// - Enter 13 for CR, for LF, and once for CR LF; Backspace 8 for 127 and 8;
//   other control codes 1..31 as themselves (Tab 9, Ctrl+C 3, Ctrl+Z 26, ...);
// - arrows, Home, End, Insert, Delete, Page Up/Down, F1..F12 in their xterm,
//   VT and Linux console forms as 0 and the scan code, modifiers dropped;
// - Alt+letter (ESC and the letter, or in eight-bit mode the letter with
//   the high bit set) as 0 and the scan code of the letter;
// - a UTF-8 character as its code page 852 byte.
// Unknown escape sequences, characters code page 852 lacks, malformed UTF-8
// and NUL are consumed and give nothing.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

class KeyDecoder {
public:
    enum class Input {
        Utf8,       // bytes >= 128 are UTF-8
        EightBit,   // a byte >= 128 is Alt and the character in its low 7 bits
    };

    explicit KeyDecoder(Input input = Input::Utf8) : input_(input) {}

    void push(std::string_view bytes);
    void push(std::uint8_t byte);

    // The next key code, if one is complete. An extended key is two codes.
    std::optional<std::uint8_t> pull();

    // True while a sequence has begun but not ended: the caller should wait
    // a short while for more and call timeout() if nothing comes.
    bool pending() const { return state_ != State::Ground; }

    // No more bytes came for the pending sequence: a lone ESC is Escape,
    // ESC O is Alt+O, a cut UTF-8 character or CSI sequence is dropped.
    void timeout();

    // Drops queued codes and any half sequence (Ctrl+Break empties the
    // keyboard buffer).
    void clear();

private:
    enum class State { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };

    void ground(std::uint8_t byte);
    void afterEscape(std::uint8_t byte);
    void inCsi(std::uint8_t byte);
    void inSs3(std::uint8_t byte);
    void inUtf8(std::uint8_t byte);
    void csiDone(std::uint8_t final);
    void emit(std::uint8_t code) { keys_.push_back(code); }
    void emitExtended(std::uint8_t scan);
    void emitAlt(std::uint8_t letter);

    Input input_;
    State state_ = State::Ground;
    bool lastWasCr_ = false;    // an LF right after CR belongs to the same Enter
    std::string params_;        // CSI parameter bytes received so far
    bool paramsOverflow_ = false;
    char32_t codePoint_ = 0;    // UTF-8 character being assembled
    int utf8Left_ = 0;          // continuation bytes still expected
    int utf8Length_ = 0;        // continuation bytes of the whole character
    std::deque<std::uint8_t> keys_;
};
