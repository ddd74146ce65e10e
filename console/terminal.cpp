#include "console/terminal.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

#include "common/break_flag.h"
#include "console/character_set.h"

namespace {

// The character set the terminal expects, from the environment's locale,
// without changing the program's own locale.
std::string localeCodeset() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    // A locale that cannot be loaded falls back to ASCII, under glibc's name for it.
    if (loc == static_cast<locale_t>(0)) return "ANSI_X3.4-1968";
    // Copied before freelocale(), which may invalidate the returned pointer.
    std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return codeset;
}


}  // namespace

Terminal::Terminal(int inFd, int outFd) : Terminal(inFd, outFd, terminalCharacterSet(localeCodeset())) {}

Terminal::Terminal(int inFd, int outFd, const std::string& characterSet)
    : rawMode_(inFd),
      keys_(inFd, makeKeyDecoder(characterSet)),
      output_(outFd, makeGlyphTable(characterSet)),
      console_(*this, *this) {}

// After the run's own release, this second one writes nothing.
Terminal::~Terminal() { (void)release(console_.screen()); }

KeySource::Wait Terminal::waitForKeys(std::deque<std::uint8_t>& queue) {
    for (;;) {
        redrawIfResized();
        Wait wait = keys_.waitForKeys(queue);
        // A wait cut short by a resize alone goes on once the screen is drawn.
        if (wait == Wait::Interrupted && ResizeSignal::pending() && !breakflag::pending()) continue;
        return wait;
    }
}

void Terminal::discard() { keys_.discard(); }

void Terminal::redrawIfResized() {
    if (ResizeSignal::take()) output_.resized(console_.screen());
}

void Terminal::cleared() { output_.clear(); }

void Terminal::changed(const ScreenBuffer& screen) {
    redrawIfResized();
    // After a resize redraw this normally sends nothing, since lastDraw_ is under 20 ms old.
    output_.drawIfDue(screen);
}

void Terminal::present(const ScreenBuffer& screen) {
    redrawIfResized();
    (void)output_.draw(screen);
}

DosError Terminal::release(const ScreenBuffer& screen) {
    const DosError error = output_.release(screen);
    rawMode_.restore();
    return error;
}
