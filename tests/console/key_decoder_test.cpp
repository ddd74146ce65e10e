/*
 * Feeds raw terminal bytes to a KeyDecoder and compares the one-byte codes it hands back: a plain
 * key gives a single byte, an extended key a zero byte and then a scan code. Bytes go in through
 * push, codes come out through pull, and pending tells whether a sequence is still unfinished. One
 * table of complete sequences is run twice, first whole and then cut into pieces, so a case added
 * there is checked both ways. Sequences that need timeout or clear to settle them have their own
 * tests, as has a decoder built with a table for single-byte character sets.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/keys.h"

namespace {

// Everything the decoder has ready, as a byte string.
std::string drain(KeyDecoder& decoder) {
    // The loop tests whether the optional holds a code, not the code's value, so the zero that
    // opens an extended key does not end it.
    std::string codes;
    while (auto code = decoder.pull()) codes += static_cast<char>(*code);
    return codes;
}

// The zero byte is built with a count because a plain "\0" literal would convert to an empty
// string. extended(59), for example, is the two bytes 0 and 59.
std::string extended(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Takes numbers so that zeros and codes above 127 can be listed as they are: codes({0, 120}) is a
// string of two bytes, the zero included.
std::string codes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// A literal given for bytes is measured up to its first NUL, so a case with a NUL inside must
// state its length, as "a\0b" does with 3. In the table a literal is split after a hex escape when
// the next character is itself a hex digit: "\x1b" "a" is ESC and a, while "\x1ba" would be read
// as one larger number.
struct DecodeCase {
    const char* name;
    std::string_view bytes;
    std::string expected;
};

// Each case is complete: no timeout is needed to get its codes.
const DecodeCase decodeCases[] = {
    {"printable ASCII", "Jezus 1,2", "Jezus 1,2"},
    {"CR is Enter", "\r", "\r"},
    {"LF alone is Enter", "\n", "\r"},
    {"CR LF is one Enter", "a\r\nb", "a\rb"},
    {"LF CR is two Enters", "\n\r", "\r\r"},
    {"two CRs are two Enters", "\r\r", "\r\r"},
    {"CR LF LF is two Enters", "\r\n\n", "\r\r"},
    {"DEL is Backspace", "\x7f", "\b"},
    {"BS is Backspace", "\b", "\b"},
    {"control codes as themselves", "\x01\x03\x09\x0c\x11\x13\x16\x18\x1a\x1c", "\x01\x03\x09\x0c\x11\x13\x16\x18\x1a\x1c"},
    {"NUL gives nothing", std::string_view("a\0b", 3), "ab"},

    {"CSI Up", "\x1b[A", extended(Scan::Up)},
    {"CSI Down", "\x1b[B", extended(Scan::Down)},
    {"CSI Right", "\x1b[C", extended(Scan::Right)},
    {"CSI Left", "\x1b[D", extended(Scan::Left)},
    {"SS3 Up", "\x1bOA", extended(Scan::Up)},
    {"SS3 Down", "\x1bOB", extended(Scan::Down)},
    {"SS3 Right", "\x1bOC", extended(Scan::Right)},
    {"SS3 Left", "\x1bOD", extended(Scan::Left)},
    {"CSI H Home", "\x1b[H", extended(Scan::Home)},
    {"SS3 H Home", "\x1bOH", extended(Scan::Home)},
    {"CSI 1~ Home", "\x1b[1~", extended(Scan::Home)},
    {"CSI 7~ Home", "\x1b[7~", extended(Scan::Home)},
    {"CSI F End", "\x1b[F", extended(Scan::End)},
    {"SS3 F End", "\x1bOF", extended(Scan::End)},
    {"CSI 4~ End", "\x1b[4~", extended(Scan::End)},
    {"CSI 8~ End", "\x1b[8~", extended(Scan::End)},
    {"Insert", "\x1b[2~", extended(Scan::Insert)},
    {"Delete", "\x1b[3~", extended(Scan::Delete)},
    {"Page Up", "\x1b[5~", extended(Scan::PageUp)},
    {"Page Down", "\x1b[6~", extended(Scan::PageDown)},
    {"SS3 F1..F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", extended(59) + extended(60) + extended(61) + extended(62)},
    {"CSI 11~..14~ F1..F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", extended(59) + extended(60) + extended(61) + extended(62)},
    {"Linux console F1..F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     extended(59) + extended(60) + extended(61) + extended(62) + extended(63)},
    {"F5..F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     extended(63) + extended(64) + extended(65) + extended(66) + extended(67) + extended(68)},
    {"F11 F12", "\x1b[23~\x1b[24~", extended(Scan::F11) + extended(Scan::F12)},

    {"Ctrl+Right gives Right", "\x1b[1;5C", extended(Scan::Right)},
    {"Shift+End gives End", "\x1b[1;2F", extended(Scan::End)},
    {"Ctrl+Delete gives Delete", "\x1b[3;5~", extended(Scan::Delete)},
    {"Shift+F1 gives F1", "\x1b[1;2P", extended(59)},
    {"Ctrl+F5 gives F5", "\x1b[15;5~", extended(63)},
    {"SS3 with a modifier", "\x1bO5C", extended(Scan::Right)},

    {"unknown CSI ~ ignored", "a\x1b[99~b", "ab"},
    {"bracketed paste mark ignored", "\x1b[200~x\x1b[201~", "x"},
    {"mouse report ignored", "\x1b[<0;10;5Mq", "q"},
    {"focus report ignored", "\x1b[I\x1b[O", ""},
    {"overlong CSI ignored", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12~z", "z"},
    {"CSI cut by a control code", "\x1b[1\r", "\r"},
    {"a cut CSI leaves no parameters to the next", "\x1b[3\x01\x1b[~\x1b[5\x01\x1b[[A", "\x01\x01" + extended(59)},

    {"keypad in application mode", "\x1bOj\x1bOk\x1bOn\x1bOo\x1bOp\x1bOy\x1bOM", "*+./09\r"},
    {"just outside the keypad's range", "\x1bOi\x1bOz", ""},
    {"ESC O cut by a control code: the code counts", "\x1bO\x01\x1bO\x1b[A\x1bO ", "\x01" + extended(Scan::Up) + " "},
    {"ESC O cut by a letter of code page 852", "\x1bO\xc4\x85", codes({165})},

    {"Alt+letters of each row", "\x1bq\x1bp\x1b" "a\x1bl\x1bz\x1bm",
     extended(Scan::AltQ) + extended(Scan::AltP) + extended(Scan::AltA) + extended(Scan::AltL) +
         extended(Scan::AltZ) + extended(Scan::AltM)},
    {"Alt+capital is Alt+letter", "\x1bS", extended(Scan::AltS)},
    {"Alt+X and Alt+N", "\x1bx\x1bn", extended(Scan::AltX) + extended(Scan::AltN)},
    {"ESC ESC then a key", "\x1b\x1b[A", "\x1b" + extended(Scan::Up)},
    {"ESC before Enter", "\x1b\r\n", "\x1b\r"},
    // Alt with any other key is that key's PC scan code, never Escape and
    // the character (which would end a field and type into the next).
    {"Alt+other letters, either case", "\x1b" "b\x1b" "B\x1bL\x1bq\x1bM",
     extended(Scan::AltB) + extended(Scan::AltB) + extended(Scan::AltL) + extended(Scan::AltQ) +
         extended(Scan::AltM)},
    {"Alt+digits", "\x1b" "1\x1b" "5\x1b" "9\x1b" "0", codes({0, 120, 0, 124, 0, 128, 0, 129})},
    {"Alt+shifted digits are Alt+digits", "\x1b!\x1b(\x1b)", codes({0, 120, 0, 128, 0, 129})},
    {"Alt+punctuation, plain and shifted", "\x1b-\x1b+\x1b]\x1b{\x1b;\x1b\"\x1b`\x1b|\x1b<\x1b.\x1b?",
     codes({0, 130, 0, 131, 0, 27, 0, 26, 0, 39, 0, 40, 0, 41, 0, 43, 0, 51, 0, 52, 0, 53})},
    {"Alt+Space is a space", "\x1b a", " a"},

    {"Polish small letters", "ąćęłńóśźż", codes({165, 134, 169, 136, 228, 162, 152, 171, 190})},
    {"Polish capitals", "ĄĆĘŁŃÓŚŹŻ", codes({164, 143, 168, 157, 227, 224, 151, 141, 189})},
    {"other code page 852 letters", "äß", codes({132, 225})},
    {"characters code page 852 lacks", "a€b日c😀d", "abcd"},
    {"stray continuation byte", "a\x85z", "az"},
    {"cut character then a letter", "\xc4z", "z"},
    {"cut character then ESC sequence", "\xc4\x1b[A", extended(Scan::Up)},
    {"overlong forms", "\xc1\x81\xe0\x80\x80z", "z"},
    {"surrogate", "\xed\xa0\x80z", "z"},
    {"bytes that start nothing", "\xf5\xff" "a", "a"},
};

TEST(KeyDecoderTest, DecodesEachSequence) {
    for (const auto& c : decodeCases) {
        SCOPED_TRACE(c.name);
        // A new decoder for each case, so that a half sequence or a remembered CR cannot leak into
        // the next one.
        KeyDecoder decoder;
        decoder.push(c.bytes);
        EXPECT_EQ(drain(decoder), c.expected);
        // Ignored input has to finish too: a mouse report gives no code, yet must not leave the
        // decoder waiting.
        EXPECT_FALSE(decoder.pending());
    }
}

// A read may end anywhere in a sequence: the codes must not depend on it.
TEST(KeyDecoderTest, GivesTheSameCodesWhereverTheInputIsCut) {
    for (const auto& c : decodeCases) {
        SCOPED_TRACE(c.name);
        // Cuts at 0 and at the full length are left out because one part would be empty; a
        // one-byte case therefore has no cut at all.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE("cut after " + std::to_string(cut));
            KeyDecoder decoder;
            decoder.push(c.bytes.substr(0, cut));
            // Draining between the two parts makes the decoder commit to what it can already tell.
            // With "a\r\nb" cut after 2, the CR has given its Enter by now, and the LF that opens
            // the second part must still be swallowed to get "a\rb".
            std::string got = drain(decoder);
            decoder.push(c.bytes.substr(cut));
            got += drain(decoder);
            EXPECT_EQ(got, c.expected);
        }
        // Splits the input at each byte boundary at once, which the single cuts above do not do
        // for sequences of three bytes or more.
        KeyDecoder byteByByte;
        std::string got;
        for (char b : c.bytes) {
            // The cast keeps a byte such as 0xC4 at 196 where char is signed.
            byteByByte.push(static_cast<std::uint8_t>(b));
            got += drain(byteByByte);
        }
        EXPECT_EQ(got, c.expected) << "byte by byte";
    }
}

TEST(KeyDecoderTest, HalfASequenceWaitsForTheRest) {
    KeyDecoder decoder;
    decoder.push("\x1b");
    EXPECT_EQ(decoder.pull(), std::nullopt);
    EXPECT_TRUE(decoder.pending());
    decoder.push("[1;5");
    EXPECT_EQ(decoder.pull(), std::nullopt);
    EXPECT_TRUE(decoder.pending());
    decoder.push("D");
    // Checked before anything is pulled: pending speaks of unfinished input, so it is false here
    // although the codes for Left are still queued.
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(drain(decoder), extended(Scan::Left));
}

struct TimeoutCase {
    const char* name;
    std::string_view before;   // pushed, then the timeout
    std::string_view after;    // pushed after the timeout
    std::string expected;
};

// Each case drains what is ready, lets the time run out and then types on, to show that nothing of
// the old sequence is left. After "\x1b[1;5" a C is the letter C and not Right. After a dropped
// 0xC5 the byte 0x82 is a stray continuation byte and gives nothing, where the pair unbroken would
// have been one letter.
TEST(KeyDecoderTest, TimeoutEndsWhatIsPending) {
    const TimeoutCase cases[] = {
        {"lone ESC is Escape", "\x1b", "", "\x1b"},
        {"a letter after the timeout is no Alt", "\x1b", "a", "\x1b" "a"},
        {"keys before a lone ESC come first", "ab\x1b", "", "ab\x1b"},
        {"ESC O is Alt+O", "\x1bO", "", extended(Scan::AltO)},
        {"ESC [ is Alt+[", "\x1b[", "", extended(Scan::AltBracketOpen)},
        {"ESC O after a cut CSI is Alt+O", "\x1b[3\x01\x1bO", "", "\x01" + extended(Scan::AltO)},
        {"cut CSI with parameters is dropped", "\x1b[1;5", "C", "C"},
        {"cut UTF-8 is dropped", "\xc5", "\x82", ""},
        {"nothing pending: nothing happens", "x", "y", "xy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        decoder.push(c.before);
        std::string got = drain(decoder);
        // Codes released by the timeout are not drained until the later bytes are in as well, so
        // the comparison also fixes their order: Escape first, then the a.
        decoder.timeout();
        EXPECT_FALSE(decoder.pending());
        decoder.push(c.after);
        got += drain(decoder);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(KeyDecoderTest, ClearDropsQueuedKeysAndHalfSequences) {
    KeyDecoder decoder;
    // Leaves two finished keys in the queue and a CSI sequence with one parameter half read, so
    // clear has both kinds of state to drop.
    decoder.push("ab\x1b[1");
    decoder.clear();
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decoder.pull(), std::nullopt);
    // Had the half sequence survived, this A would complete it and come out as Up.
    decoder.push("A");
    EXPECT_EQ(drain(decoder), "A");
}

// A single-byte terminal set: every byte above 127 is a character of that
// set, typed as its code page 852 byte (or nothing), never an Alt key.
TEST(KeyDecoderTest, SingleByteSetTypesCharactersThroughItsTable) {
    // The table is indexed by the byte less 0x80, so 0xB3 uses entry 51. Entries left at zero type
    // nothing, which is why 0xE1 is absent from the expected codes.
    KeyDecoder::HighByteTable table{};
    table[0xB3 - 0x80] = 136;  // l with stroke
    table[0xF3 - 0x80] = 162;  // o acute
    KeyDecoder decoder(table);
    // ESC sequences and Alt keys must go on working beside the table, so an Up and an Alt+B follow
    // the characters.
    decoder.push("mi\xb3o\xf3\xe1x\r\x1b[A\x1b" "b");
    EXPECT_EQ(drain(decoder), codes({'m', 'i', 136, 'o', 162, 'x', '\r', 0, Scan::Up, 0, Scan::AltB}));
}

}  // namespace
