/*
 * A state machine fed one byte at a time: push hands each byte to the handler of the current
 * state, and finished codes queue in keys_ until pull takes them from the front. Text and control
 * bytes are settled in ground, while ESC leads through afterEscape into the CSI, SS3 and Linux
 * console forms, whose numbers and final letters are looked up as scan codes. A byte that cuts a
 * sequence short, such as a control byte inside a CSI, is handed to ground so that it still
 * counts. The handlers set state_ to Ground before that call, because ground may begin a new
 * sequence itself.
 */
#include "console/key_decoder.h"

#include <utility>

#include "common/code_page.h"
#include "console/keys.h"

namespace {

constexpr std::size_t maxParams = 16;  // longer CSI sequences are nobody's keys

// The PC scan code that Alt gives with the key of a printable ASCII
// character (shifted or not, US layout).
std::optional<std::uint8_t> altScan(std::uint8_t character) {
    // letterScan gives 0 for a character that is no letter, so 0 here means: try the digits and
    // marks.
    if (std::uint8_t scan = letterScan(static_cast<char>(character))) return scan;
    if (character >= '1' && character <= '9') return static_cast<std::uint8_t>(Scan::Alt1 + character - '1');
    struct Mark {
        char plain, shifted;
        std::uint8_t scan;
    };
    static constexpr Mark marks[] = {
        {'0', ')', Scan::Alt0},          {'-', '_', Scan::AltMinus},     {'=', '+', Scan::AltEquals},
        {'[', '{', Scan::AltBracketOpen}, {']', '}', Scan::AltBracketClose}, {';', ':', Scan::AltSemicolon},
        {'\'', '"', Scan::AltQuote},      {'`', '~', Scan::AltBackquote},  {'\\', '|', Scan::AltBackslash},
        {',', '<', Scan::AltComma},       {'.', '>', Scan::AltPeriod},     {'/', '?', Scan::AltSlash},
    };
    for (const Mark& m : marks)
        if (character == m.plain || character == m.shifted) return m.scan;
    // The shifted digits: ! @ # $ % ^ & * ( on 1..9.
    constexpr std::string_view shiftedDigits = "!@#$%^&*(";
    auto at = shiftedDigits.find(static_cast<char>(character));
    // The string is in key order, so the position is the offset from Alt+1: '(' at 8 gives 120 + 8
    // = 128, Alt+9.
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(Scan::Alt1 + at);
    return std::nullopt;
}

// The key of a "CSI n ~" sequence.
std::optional<std::uint8_t> tildeScan(int n) {
    switch (n) {
        case 1: case 7: return Scan::Home;
        case 2: return Scan::Insert;
        case 3: return Scan::Delete;
        case 4: case 8: return Scan::End;
        case 5: return Scan::PageUp;
        case 6: return Scan::PageDown;
        // The numbering skips 16 and 22, hence the separate ranges: 15 gives 59 + 4 = 63 (F5), 17
        // gives 59 + 5 = 64 (F6).
        case 11: case 12: case 13: case 14: case 15: return static_cast<std::uint8_t>(Scan::F1 + n - 11);
        case 17: case 18: case 19: case 20: case 21: return static_cast<std::uint8_t>(Scan::F1 + 5 + n - 17);
        case 23: return Scan::F11;
        case 24: return Scan::F12;
        default: return std::nullopt;
    }
}

// The key of a final letter shared by CSI and SS3: cursor keys, Home, End,
// F1..F4.
std::optional<std::uint8_t> letterKeyScan(std::uint8_t final) {
    switch (final) {
        case 'A': return Scan::Up;
        case 'B': return Scan::Down;
        case 'C': return Scan::Right;
        case 'D': return Scan::Left;
        case 'H': return Scan::Home;
        case 'F': return Scan::End;
        case 'P': case 'Q': case 'R': case 'S': return static_cast<std::uint8_t>(Scan::F1 + final - 'P');
        default: return std::nullopt;
    }
}

constexpr std::uint8_t shiftTabScan = 15;

}  // namespace

void KeyDecoder::push(std::string_view bytes) {
    for (char c : bytes) push(static_cast<std::uint8_t>(c));
}

void KeyDecoder::push(std::uint8_t byte) {
    // The flag is cleared before every byte and set again only by a CR, so just the LF directly
    // after it is dropped: CR LF LF is two Enters.
    bool afterCr = lastWasCr_;
    lastWasCr_ = false;
    if (byte == '\n' && afterCr && state_ == State::Ground) return;
    switch (state_) {
        case State::Ground: ground(byte); break;
        case State::Escape: afterEscape(byte); break;
        case State::Csi: inCsi(byte); break;
        case State::Ss3: inSs3(byte); break;
        case State::LinuxFunction:
            // One byte ends this form: A..E are F1..F5, any other printable byte is dropped with
            // the sequence, and a control or high byte is handled afresh.
            state_ = State::Ground;
            if (byte >= 'A' && byte <= 'E') emitExtended(static_cast<std::uint8_t>(Scan::F1 + byte - 'A'));
            else if (byte < 0x20 || byte > 0x7E) ground(byte);
            break;
        case State::Utf8: inUtf8(byte); break;
    }
}

std::optional<std::uint8_t> KeyDecoder::pull() {
    if (keys_.empty()) return std::nullopt;
    std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::timeout() {
    // An empty params_ means nothing followed the introducer, so it can have been typed with Alt.
    // Once a parameter has come, the sequence is dropped without a code.
    if (state_ == State::Escape) emit(Key::Escape);
    else if (state_ == State::Ss3 && params_.empty()) emitAlt('O');
    else if (state_ == State::Csi && params_.empty() && !paramsOverflow_) emitAlt('[');
    state_ = State::Ground;
    params_.clear();
}

void KeyDecoder::clear() {
    keys_.clear();
    state_ = State::Ground;
    params_.clear();
    lastWasCr_ = false;
}

void KeyDecoder::emitExtended(std::uint8_t scan) {
    emit(Key::Extended);
    emit(scan);
}

void KeyDecoder::emitAlt(std::uint8_t character) {
    if (auto scan = altScan(character)) emitExtended(*scan);
}

void KeyDecoder::ground(std::uint8_t byte) {
    if (byte == '\r') {
        emit(Key::Enter);
        lastWasCr_ = true;
    } else if (byte == '\n') {
        emit(Key::Enter);
    } else if (byte == 27) {
        state_ = State::Escape;
    } else if (byte == 127 || byte == 8) {
        emit(Key::Backspace);
    } else if (byte == 0) {
        // NUL (Ctrl+Space) is no PC key code of its own.
    } else if (byte < 0x80) {
        emit(byte);
    } else if (singleByte_) {
        // A table entry of 0 must not be queued: a reader would take it for the first half of an
        // extended key.
        if (std::uint8_t code = (*singleByte_)[byte - 0x80]) emit(code);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        // The lead byte supplies the top bits and the count of bytes to come. C3 A9 starts with 3,
        // then (3 << 6) | 0x29 gives 0xE9.
        codePoint_ = byte & 0x1F;
        utf8Left_ = utf8Length_ = 1;
        state_ = State::Utf8;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        codePoint_ = byte & 0x0F;
        utf8Left_ = utf8Length_ = 2;
        state_ = State::Utf8;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        codePoint_ = byte & 0x07;
        utf8Left_ = utf8Length_ = 3;
        state_ = State::Utf8;
    }
    // Any other byte >= 0x80 cannot start a UTF-8 character.
}

void KeyDecoder::afterEscape(std::uint8_t byte) {
    state_ = State::Ground;
    if (byte == '[') {
        state_ = State::Csi;
        params_.clear();
        paramsOverflow_ = false;
    } else if (byte == 'O') {
        state_ = State::Ss3;
        params_.clear();
        paramsOverflow_ = false;
    } else if (byte == 27) {
        // Escape, and a new sequence begins.
        emit(Key::Escape);
        state_ = State::Escape;
    } else if (byte == ' ') {
        emit(' ');  // Alt+Space types a space on the PC
    } else if (altScan(byte)) {
        emitAlt(byte);
    } else {
        // No Alt key matches, so these were two keys: ESC CR gives 27, then 13. A high byte goes
        // on to ground as text.
        emit(Key::Escape);
        ground(byte);
    }
}

void KeyDecoder::inCsi(std::uint8_t byte) {
    // Must be tested before the final bytes, since '[' lies in their range and would end the
    // sequence there.
    if (byte == '[' && params_.empty() && !paramsOverflow_) {
        state_ = State::LinuxFunction;
    } else if (byte >= 0x20 && byte <= 0x3F) {
        // Past the limit the bytes are still consumed up to the final one, otherwise the tail
        // would come out as typed text.
        if (params_.size() < maxParams) params_ += static_cast<char>(byte);
        else paramsOverflow_ = true;
    } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        csiDone(byte);
    } else {
        // Not part of any sequence: the sequence is dropped, the byte counts.
        state_ = State::Ground;
        ground(byte);
    }
}

void KeyDecoder::csiDone(std::uint8_t final) {
    std::string params = std::move(params_);
    // A moved-from string has no promised content, and the tests for empty parameters rely on this
    // one being empty.
    params_.clear();
    if (paramsOverflow_) return;
    // Only digits and ';' make a key: private markers and intermediates
    // belong to reports (mouse, focus) and keys we do not know.
    int first = 0;
    bool inFirst = true;
    for (char c : params) {
        if (c == ';') {
            inFirst = false;
        } else if (c >= '0' && c <= '9') {
            // Only the first number selects a key; later ones are modifiers. "15;2~" gives F5, and
            // "1;5C" gives Right by its letter alone.
            if (inFirst) first = first * 10 + (c - '0');
        } else {
            return;
        }
        // Checked after each character, so first never exceeds 9999 and sixteen digits cannot
        // overflow the int.
        if (first > 999) return;
    }
    std::optional<std::uint8_t> scan;
    if (final == '~') scan = tildeScan(first);
    else if (final == 'Z') scan = shiftTabScan;
    else scan = letterKeyScan(final);
    if (scan) emitExtended(*scan);
}

void KeyDecoder::inSs3(std::uint8_t byte) {
    if (byte >= 0x30 && byte <= 0x3F) {
        // Some terminals put a modifier here: ESC O 5 C.
        if (params_.size() < maxParams) params_ += static_cast<char>(byte);
        return;
    }
    state_ = State::Ground;
    params_.clear();
    // Keypad letters lie 0x40 above their characters: 'j' (0x6A) gives '*' (0x2A), 'p' gives '0'
    // and 'y' gives '9'.
    if (byte >= 0x40 && byte <= 0x7E) {
        if (auto scan = letterKeyScan(byte)) emitExtended(*scan);
        else if (byte == 'M') emit(Key::Enter);                         // keypad Enter
        else if (byte >= 'j' && byte <= 'y') emit(static_cast<std::uint8_t>(byte - 0x40));  // keypad * + , - . / 0..9
        return;
    }
    ground(byte);
}

void KeyDecoder::inUtf8(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {
        // The character was cut short: it is dropped, the byte counts.
        state_ = State::Ground;
        ground(byte);
        return;
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    if (--utf8Left_ > 0) return;
    state_ = State::Ground;
    constexpr char32_t shortest[] = {0, 0x80, 0x800, 0x10000};
    // Indexed by the number of continuation bytes, this refuses overlong forms: E0 80 AF assembles
    // to 0x2F, below the 0x800 that three bytes require.
    if (codePoint_ < shortest[utf8Length_] || codePoint_ > 0x10FFFF) return;
    // Surrogates are not characters, though three bytes can spell them.
    if (codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF) return;
    if (auto byteCode = unicodeToCp852(codePoint_)) emit(*byteCode);
}
