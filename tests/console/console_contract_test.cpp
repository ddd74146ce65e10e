// One table of console cases, run over both edges: the script that tests
// use, and the terminal edge on pipes. Both must behave the same, since the
// driver's and the editor's tests run on the script.

#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/dos_error.h"
#include "console/console.h"
#include "console/keys.h"
#include "tests/console/terminal_edges.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_console.h"

namespace {

// The same keys as PC key codes (for the script) and as a terminal sends
// them (UTF-8, escape sequences).
struct Keys {
    std::string codes;
    std::string bytes;
};

class Edge {
public:
    virtual ~Edge() = default;
    virtual Console& console() = 0;
    virtual void type(const Keys& keys) = 0;
    // No key comes after those typed.
    virtual void endInput() = 0;
    // Ctrl+Break, pending from now on.
    virtual void pressBreak() = 0;
    // The input ends with Ctrl+Break pending, as when the terminal hangs up,
    // once the keys typed so far are read.
    virtual void hangUp() = 0;
};

class ScriptEdge : public Edge {
public:
    Console& console() override { return console_; }
    void type(const Keys& keys) override { console_.type(keys.codes); }
    void endInput() override {}  // a script ends where its keys do
    void pressBreak() override { console_.breakAfterKeys(0); }
    void hangUp() override { console_.script().breakAtEnd(); }

private:
    ScriptedConsole console_;
};

class PipeEdge : public Edge {
public:
    ~PipeEdge() override {
        if (hangUp_.joinable()) hangUp_.join();
    }
    Console& console() override { return terminal_.console(); }
    void type(const Keys& keys) override { terminal_.type(keys.bytes); }
    void endInput() override {
        if (hangUp_.joinable()) hangUp_.join();
        terminal_.endInput();
    }
    void pressBreak() override { raise(SIGINT); }
    void hangUp() override {
        // The console must be waiting for the next key by then.
        hangUp_ = std::thread([this, reader = pthread_self()] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pthread_kill(reader, SIGHUP);
            terminal_.endInput();
        });
    }

private:
    PipeTerminal terminal_;
    std::thread hangUp_;
};

enum class Outcome { Done, Break, EndOfInput };

struct ContractCase {
    const char* name;
    Keys keys;
    // One letter a step: k read a key, l read a line, w write "x", g go to
    // (1, 1), c clear the screen, p present the screen, r release the
    // display, E end the input, B press Ctrl+Break, H hang up.
    std::string steps;
    std::string codes;  // every key code the k steps read
    Outcome outcome;    // of the last step
    std::string row3;   // "ab" stands at column 5 of row 3 before the steps
    int cursorX, cursorY;
};

std::string ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

const ContractCase contractCases[] = {
    {"letters and control codes are keys", {"a\x01\t\x1a\x03\x0f", "a\x01\t\x1a\x03\x0f"}, "kkkkkk",
     "a\x01\t\x1a\x03\x0f", Outcome::Done, "    ab", 7, 3},
    {"Enter and Backspace", {"\r\b", "\r\x7f"}, "kk", "\r\b", Outcome::Done, "    ab", 7, 3},
    {"extended keys are 0 and the scan code",
     {ext(Scan::Up) + ext(Scan::Delete) + ext(Scan::Home) + ext(Scan::F1) + ext(Scan::AltA),
      "\x1b[A\x1b[3~\x1bOH\x1bOP\x1b" "a"},
     "kkkkkkkkkk", ext(Scan::Up) + ext(Scan::Delete) + ext(Scan::Home) + ext(Scan::F1) + ext(Scan::AltA),
     Outcome::Done, "    ab", 7, 3},
    {"a Polish letter is its code page 852 byte", {"\xa5\x9d", "\xc4\x85\xc5\x81"}, "kk", "\xa5\x9d",
     Outcome::Done, "    ab", 7, 3},
    {"a lone ESC is Escape", {"\x1b", "\x1b"}, "k", "\x1b", Outcome::Done, "    ab", 7, 3},
    {"the line input echoes up to Enter; Backspace, scan codes and control codes",
     {"xy\bz" + ext(Scan::Left) + "w\x01" + ext(Scan::Delete) + "\rr", "xy\x7fz\x1b[Dw\x01\x1b[3~\rr"}, "lk",
     "r", Outcome::Done, "    abxzw", 1, 4},
    {"Backspace in the line input takes back only what it echoed", {"x\b\b\b\r", "x\x7f\x7f\x7f\r"}, "l", "",
     Outcome::Done, "    ab", 1, 4},
    {"the line input ends at the end of input", {"xy", "xy"}, "El", "", Outcome::Done, "    abxy", 1, 4},
    {"a key read fails at the end of input", {"pq", "pq"}, "Ekkk", "pq", Outcome::EndOfInput, "    ab", 7, 3},
    {"break at a key read drops the keys typed ahead", {"pq", "pq"}, "kBk", "p", Outcome::Break, "    ab^C", 1,
     4},
    {"break at a write", {}, "Bw", "", Outcome::Break, "    ab^C", 1, 4},
    {"break at a cursor move", {}, "Bg", "", Outcome::Break, "    ab^C", 1, 4},
    {"break at a clear: the screen stays", {}, "Bc", "", Outcome::Break, "    ab^C", 1, 4},
    {"break at a present", {}, "Bp", "", Outcome::Break, "    ab^C", 1, 4},
    {"break at the release", {}, "Br", "", Outcome::Break, "    ab^C", 1, 4},
    {"break at the line input", {}, "Bl", "", Outcome::Break, "    ab^C", 1, 4},
    {"a break that comes with the end of input wins", {"p", "p"}, "Hkk", "p", Outcome::Break, "    ab^C", 1, 4},
    {"a break that comes with the end of input wins in the line input", {"p", "p"}, "Hl", "", Outcome::Break,
     "    abp^C", 1, 4},
};

void runSteps(Edge& edge, const ContractCase& c, std::string& codes) {
    Console& console = edge.console();
    for (char step : c.steps) {
        switch (step) {
            case 'k': codes += static_cast<char>(console.readKey()); break;
            case 'l': console.readLine(); break;
            case 'w': console.write("x"); break;
            case 'g': console.gotoXY(1, 1); break;
            case 'c': console.clearScreen(); break;
            case 'p': console.present(); break;
            case 'r': console.release(); break;
            case 'E': edge.endInput(); break;
            case 'B': edge.pressBreak(); break;
            case 'H': edge.hangUp(); break;
            default: FAIL() << "no step " << step;
        }
    }
}

void checkCase(Edge& edge, const ContractCase& c) {
    SCOPED_TRACE(c.name);
    Console& console = edge.console();
    console.gotoXY(5, 3);
    console.write("ab");
    edge.type(c.keys);
    std::string codes;
    Outcome outcome = Outcome::Done;
    try {
        runSteps(edge, c, codes);
    } catch (const BreakRequested&) {
        outcome = Outcome::Break;
    } catch (const DosFailure& failure) {
        outcome = Outcome::EndOfInput;
        EXPECT_EQ(static_cast<int>(failure.error), 162);
        EXPECT_EQ(failure.place, "key read: end of input");
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(trimmedRow(console.screen(), 3), c.row3);
    EXPECT_EQ(console.screen().cursorX(), c.cursorX);
    EXPECT_EQ(console.screen().cursorY(), c.cursorY);
    if (outcome == Outcome::Break) {
        // The break is over once shown, and took the keys typed ahead with it.
        EXPECT_NO_THROW(console.write("z"));
        edge.endInput();
        EXPECT_THROW(console.readKey(), DosFailure);
    }
}

TEST(ConsoleContract, ScriptEdge) {
    for (const ContractCase& c : contractCases) {
        ScriptEdge edge;
        checkCase(edge, c);
    }
}

TEST(ConsoleContract, TerminalEdgeOnPipes) {
    for (const ContractCase& c : contractCases) {
        PipeEdge edge;
        checkCase(edge, c);
    }
}

}  // namespace
