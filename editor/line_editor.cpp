#include "editor/line_editor.h"

#include <array>
#include <string>
#include <string_view>

#include "common/polish_letters.h"
#include "console/keys.h"

namespace {

// Capitals: Ctrl and the letter arrive as the letter's control code.
std::uint8_t ctrlLetter(std::uint8_t key) {
    for (const PolishLetter& p : polishLetters) {
        if (key == (p.key & 0x1F)) return p.upper;
    }
    return key;
}

// Small letters: Alt and the letter arrive as 0 and the letter key's scan
// code; 0 when the scan code types none of them.
std::uint8_t altLetter(std::uint8_t scan) {
    for (const PolishLetter& p : polishLetters) {
        if (scan == letterScan(p.key)) return p.lower;
    }
    return Key::Extended;
}

// The scan code held for a key that was not extended.
constexpr std::uint8_t noScan = ' ';

// The text under edit and the cursor within it. Invariant:
// 0 <= pos <= len <= maxLen and len == text.size(); pos is the offset of the
// character under the cursor, so the cursor's cell is column x + pos.
struct FieldState {
    Text text;
    std::int16_t len = 0;
    std::int16_t pos = 0;
    std::int16_t maxLen = 0;
};

// What the screen has to do after a key so that the field shows the text.
enum class Redraw {
    None,          // nothing changed
    Cursor,        // cursor to the cell of pos
    Append,        // the new last character at the cursor, which it passes
    Rewrite,       // the text from the field start, then the cursor to pos
    RewriteWipe,   // as Rewrite, with one blank after the text over the freed cell
};

// Applies one key to the field. key is the code after translation (0 for an
// extended key that is not a Polish letter), scan the scan code of an
// extended key or noScan. Enter and Escape change nothing here.
Redraw applyKey(FieldState& f, std::uint8_t key, std::uint8_t scan) {
    if (key == Key::Extended) {
        switch (scan) {
            case Scan::Home:
                f.pos = 0;
                return Redraw::Cursor;
            case Scan::End:
                f.pos = f.len;
                return Redraw::Cursor;
            case Scan::Left:
                if (f.pos > 0) --f.pos;
                return Redraw::Cursor;
            case Scan::Right:
                if (f.pos < f.len) ++f.pos;
                return Redraw::Cursor;
            case Scan::Delete:
                if (f.pos >= f.len) return Redraw::None;
                f.text.erase(static_cast<std::size_t>(f.pos));
                --f.len;
                return Redraw::RewriteWipe;
            default:
                return Redraw::None;  // arrows up and down, function keys, Insert, ...
        }
    }
    if (key == Key::Enter || key == Key::Escape) return Redraw::None;
    if (key == Key::Backspace) {
        if (f.pos == 0) return Redraw::None;
        f.text.erase(static_cast<std::size_t>(f.pos - 1));
        --f.len;
        --f.pos;
        return Redraw::RewriteWipe;
    }
    if (f.len >= f.maxLen) return Redraw::None;  // a full field takes nothing, silently
    char c = static_cast<char>(key);
    if (f.pos == f.len) {
        f.text.push_back(c);
        ++f.len;
        ++f.pos;
        return Redraw::Append;
    }
    f.text.insert(static_cast<std::size_t>(f.pos), c);
    ++f.len;
    ++f.pos;
    return Redraw::Rewrite;
}

}  // namespace

Text LineEditor::editField(std::uint8_t x, std::uint8_t y, std::uint8_t maxLen, const Text& initial) {
    FieldState f;
    f.text = initial;
    console_.setAttribute(Attr::Field);
    f.text.truncate(maxLen);
    f.maxLen = maxLen;
    f.len = static_cast<std::int16_t>(f.text.size());

    console_.gotoXY(x, y);
    console_.writeCells(std::string(maxLen, ' '));
    console_.gotoXY(x, y);
    console_.writeCells(f.text);
    console_.gotoXY(x, y);

    for (;;) {
        std::uint8_t key = console_.readKey();
        std::uint8_t scan = noScan;
        if (key == Key::Escape) {
            // The field stays on the screen as it was typed.
            console_.setAttribute(Attr::Normal);
            return Text("!!!!!!!!!!");
        }
        key = ctrlLetter(key);
        if (key == Key::Extended) {
            scan = console_.readKey();
            key = altLetter(scan);
        }

        switch (applyKey(f, key, scan)) {
            case Redraw::None:
                break;
            case Redraw::Cursor:
                console_.gotoXY(x + f.pos, y);
                break;
            case Redraw::Append: {
                char c = f.text.back();
                console_.writeCells(std::string_view(&c, 1));
                break;
            }
            case Redraw::Rewrite:
                console_.gotoXY(x, y);
                console_.writeCells(f.text);
                console_.gotoXY(x + f.pos, y);
                break;
            case Redraw::RewriteWipe:
                console_.gotoXY(x, y);
                console_.writeCells(f.text);
                console_.writeCells(" ");
                console_.gotoXY(x + f.pos, y);
                break;
        }
        if (key == Key::Enter) break;
    }
    console_.setAttribute(Attr::Normal);
    return f.text;
}
