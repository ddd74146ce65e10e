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
// - Alt and a key (ESC and the character: a letter of either case, a digit,
//   a punctuation mark, shifted or not) as 0 and the PC scan code of that
//   key; Alt+Space is a space, as on the PC;
// - a character of the terminal's set (UTF-8, or a single-byte set given
//   by a table) as its code page 852 byte. Bytes above 127 are always text,
//   never Alt keys.
// Unknown escape sequences, characters code page 852 lacks, malformed UTF-8
// and NUL are consumed and give nothing.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

class KeyDecoder {
public:
    // For a single-byte character set: the code page 852 byte of each byte
    // 128..255 (index byte - 128), 0 where code page 852 lacks the character.
    using HighByteTable = std::array<std::uint8_t, 128>;

    // Bytes above 127 are UTF-8.
    KeyDecoder() = default;
    // Bytes above 127 are single characters, read through the table.
    explicit KeyDecoder(const HighByteTable& singleByte) : singleByte_(singleByte) {}

    void push(std::string_view bytes);
    void push(std::uint8_t byte);

    // The next key code, if one is complete. An extended key is two codes.
    std::optional<std::uint8_t> pull();

    // True while a sequence has begun but not ended: the caller should wait
    // a short while for more and call timeout() if nothing comes.
    bool pending() const { return state_ != State::Ground; }

    // No more bytes came for the pending sequence: a lone ESC is Escape,
    // ESC O is Alt+O, ESC [ is Alt+[, a cut UTF-8 character or CSI sequence
    // is dropped.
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
    void emitAlt(std::uint8_t character);

    std::optional<HighByteTable> singleByte_;  // empty: UTF-8
    State state_ = State::Ground;
    bool lastWasCr_ = false;    // an LF right after CR belongs to the same Enter
    std::string params_;        // CSI parameter bytes received so far
    bool paramsOverflow_ = false;
    char32_t codePoint_ = 0;    // UTF-8 character being assembled
    int utf8Left_ = 0;          // continuation bytes still expected
    int utf8Length_ = 0;        // continuation bytes of the whole character
    std::deque<std::uint8_t> keys_;
};
