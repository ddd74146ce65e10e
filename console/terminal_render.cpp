#include "console/terminal_render.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>

#include "common/code_page.h"

namespace {

// One character through an open converter; '?' when it cannot be shown or
// would come out as anything but printable bytes.
std::string convertGlyph(iconv_t cd, const std::string& utf8) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in = utf8;
    char out[16];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t inLeft = in.size();
    std::size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return "?";
    // A stateful set may owe a shift back to its initial state.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    std::string result(out, static_cast<std::size_t>(outPtr - out));
    if (result.empty()) return "?";
    for (char c : result) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return "?";
    }
    return result;
}

// ANSI colour number of each PC colour 0..7.
constexpr int ansiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

void moveCursor(std::string& out, int x, int y) {
    out += "\x1b[";
    appendNumber(out, y);
    if (x != 1) {
        out += ';';
        appendNumber(out, x);
    }
    out += 'H';
}

// A short run of unchanged cells between the cursor and the next change is
// cheaper to send again than a cursor move, if it needs no colour change.
bool redrawGap(std::string& out, const TerminalView& view, const GlyphTable& glyphs, int x, int y) {
    constexpr int longestGap = 4;
    if (view.cursorY != y || view.cursorX < 1 || view.cursorX >= x || x - view.cursorX > longestGap) return false;
    int first = (y - 1) * ScreenBuffer::columns + (view.cursorX - 1);
    int last = (y - 1) * ScreenBuffer::columns + (x - 1);
    for (int i = first; i < last; ++i)
        if (!view.known[i] || (view.cells[i].attr & 0x7F) != view.attr) return false;
    for (int i = first; i < last; ++i) out += glyphs[view.cells[i].ch];
    return true;
}

}  // namespace

std::string foldedCodeset(std::string_view codeset) {
    std::string name;
    for (char c : codeset)
        if (c != '-' && c != '_') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool isUtf8Codeset(std::string_view codeset) { return foldedCodeset(codeset) == "utf8"; }

GlyphTable makeGlyphTable(std::string_view codeset) {
    GlyphTable table;
    std::string utf8[256];
    for (int b = 0; b < 256; ++b) appendUtf8(utf8[b], cp852Glyph(static_cast<std::uint8_t>(b)));
    if (isUtf8Codeset(codeset)) {
        for (int b = 0; b < 256; ++b) table[b] = utf8[b];
        return table;
    }
    iconv_t cd = iconv_open(std::string(codeset).c_str(), "UTF-8");
    for (int b = 0; b < 256; ++b) {
        if (cd != reinterpret_cast<iconv_t>(-1)) table[b] = convertGlyph(cd, utf8[b]);
        else table[b] = utf8[b].size() == 1 ? utf8[b] : "?";
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return table;
}

void TerminalView::cleared() {
    known.fill(false);
    attr = -1;
    cursorX = 1;
    cursorY = 1;
}

void TerminalView::settingsReset() {
    attr = -1;
    autowrapOff = false;
}

std::string sgrFor(std::uint8_t attr) {
    int fg = attr & 15;
    int bg = (attr >> 4) & 7;
    std::string out = "\x1b[";
    appendNumber(out, (fg < 8 ? 30 : 90) + ansiColour[fg & 7]);
    out += ';';
    appendNumber(out, 40 + ansiColour[bg]);
    out += 'm';
    return out;
}

std::string smallWindowNotice(int columns, int rows) {
    std::string notice = "Okno " + std::to_string(columns) + "x" + std::to_string(rows) +
                         " jest za male: powieksz je do 80x25.";
    notice.resize(static_cast<std::size_t>(std::clamp(columns, 0, ScreenBuffer::columns)), ' ');
    return notice;
}

ScreenBuffer screenForWindow(const ScreenBuffer& screen, int columns, int rows) {
    ScreenBuffer shown = screen;
    if (columns >= ScreenBuffer::columns && rows >= ScreenBuffer::rows) return shown;
    const std::uint8_t attr = shown.attribute();
    shown.gotoXY(1, 1);
    shown.setAttribute(smallWindowNoticeAttr);
    shown.writeCells(smallWindowNotice(columns, rows));
    shown.setAttribute(attr);
    shown.gotoXY(screen.cursorX(), screen.cursorY());
    return shown;
}

std::string plainScreen(const ScreenBuffer& screen, const GlyphTable& glyphs) {
    std::string text;
    std::size_t lastText = 0;  // the end of the last row that holds text
    for (int y = 1; y <= ScreenBuffer::rows; ++y) {
        int end = ScreenBuffer::columns;
        while (end > 0 && screen.cell(end, y).ch == ' ') --end;
        for (int x = 1; x <= end; ++x) text += glyphs[screen.cell(x, y).ch];
        text += '\n';
        if (end > 0) lastText = text.size();
    }
    text.resize(lastText);
    return text;
}

std::string renderScreen(TerminalView& view, const ScreenBuffer& screen, const GlyphTable& glyphs) {
    std::string out;
    const int lastRow = std::min(view.visibleRows, ScreenBuffer::rows);
    const int lastColumn = std::min(view.visibleColumns, ScreenBuffer::columns);
    for (int y = 1; y <= lastRow; ++y) {
        for (int x = 1; x <= lastColumn; ++x) {
            int i = (y - 1) * ScreenBuffer::columns + (x - 1);
            const Cell& cell = screen.cell(x, y);
            if (view.known[i] && view.cells[i] == cell) continue;
            if (view.cursorX != x || view.cursorY != y) {
                if (!redrawGap(out, view, glyphs, x, y)) moveCursor(out, x, y);
            }
            int shown = cell.attr & 0x7F;
            if (view.attr != shown) {
                // The first colour change also clears bold, underline and the
                // like that the terminal may have held before.
                if (view.attr < 0) out += "\x1b[0m";
                out += sgrFor(cell.attr);
                view.attr = shown;
            }
            out += glyphs[cell.ch];
            view.cells[i] = cell;
            view.known[i] = true;
            // With autowrap off the cursor stays on the last column; terminals
            // differ in the details, so the next move there is explicit.
            view.cursorX = x < lastColumn ? x + 1 : 0;
            view.cursorY = y;
        }
    }
    // A cursor beyond a small window waits in its last cell.
    const int cursorX = std::min(screen.cursorX(), lastColumn);
    const int cursorY = std::min(screen.cursorY(), lastRow);
    if (view.cursorX != cursorX || view.cursorY != cursorY) {
        moveCursor(out, cursorX, cursorY);
        view.cursorX = cursorX;
        view.cursorY = cursorY;
    }
    if (!out.empty() && !view.autowrapOff) {
        // A character in the last column must not scroll the terminal.
        out.insert(0, "\x1b[?7l");
        view.autowrapOff = true;
    }
    return out;
}
