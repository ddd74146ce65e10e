// A damaged or cut dictionary is refused with a message that names the
// fault and its byte, and never read outside its bytes: a table of damages
// to a small dictionary, hand-made automata for the faults a writer never
// makes, and the real dictionary cut and with bytes flipped. The walk of an
// automaton that runs in a circle ends.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/dictionary.h"
#include "tests/forms/automaton_writer.h"
#include "tests/forms/real_dictionary.h"
#include "tests/support/dictionary.h"

namespace {

// The words every loaded dictionary is asked, damaged or not.
const char* const probes[] = {"wiara", "wiar\xC4\x99", "go", "boga", "Jezusa", "a", "", "poszed\xC5\x82"};

// Loads the bytes; when they load, asks every probe. The error when refused.
std::optional<std::string> refusal(const std::string& dict, std::string_view info = testInfo) {
    std::string error;
    const std::optional<Dictionary> d = Dictionary::load(dict, info, error, "polish.dict", "polish.info");
    if (!d) return error;
    for (const char* form : probes) d->analyse(form);
    return std::nullopt;
}

std::string small() {
    return writeAutomaton({dictionaryEntry("wiara", "wiara", "subst:sg:nom:f"),
                           dictionaryEntry("wiar\xC4\x99", "wiara", "subst:sg:acc:f"),
                           dictionaryEntry("go", "on", "ppron3"), dictionaryEntry("boga", "b\xC3\xB3g", "subst")},
                          {false, true, "a", 4});
}
// Where small()'s nodes begin: after "\fsa", the version, two flag bytes
// and a label table of 2. The first node is one arc: flag, '^', a 4-byte
// address; the root follows it, its first arc (for 'b') leading to the node
// after it.
constexpr std::size_t base = 10;
constexpr std::size_t root = base + 6;

std::string setAddress(std::string d, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i, value >>= 7) d[at + static_cast<std::size_t>(i)] = static_cast<char>((value & 0x7F) | (i < 3 ? 0x80 : 0));
    return d;
}

struct Damage {
    const char* name;
    std::function<std::string(std::string)> apply;
    std::string error;  // the message's beginning
};

const Damage damages[] = {
    {"nothing", [](std::string) { return std::string(); }, "it does not begin with \"\\fsa\": it is not an automaton"},
    {"three bytes", [](std::string d) { return d.substr(0, 3); }, "it does not begin with \"\\fsa\""},
    {"another magic", [](std::string d) { d[3] = 'b'; return d; }, "it does not begin with \"\\fsa\""},
    {"cut in the header", [](std::string d) { return d.substr(0, 6); }, "it ends within its header, after 6 bytes"},
    {"an FSA5 automaton", [](std::string d) { d[4] = 0x05; return d; }, "its automaton version is 0x05, not CFSA2 (0xC6)"},
    {"a CFSA automaton", [](std::string d) { d[4] = static_cast<char>(0xC5); return d; },
     "its automaton version is 0xC5, not CFSA2 (0xC6)"},
    {"an unknown flag", [](std::string d) { d[5] |= 0x04; return d; },
     "its flags 0x0407 hold bits the format does not know (0x0400)"},
    {"a label table past the end", [](std::string d) { d[7] = static_cast<char>(200); return d; },
     "it ends within its label table of 200 bytes"},
    {"nothing after the label table", [](std::string d) { return d.substr(0, base); },
     "it holds no nodes after its label table"},
    {"cut within the first address", [](std::string d) { return d.substr(0, base + 4); },
     "byte 10: the arc is cut short: its address runs past the end of the file"},
    {"cut after an arc that does not end its node", [](std::string d) { return d.substr(0, root + 2); },
     "byte 16: the node is cut short: its last arc is missing"},
    {"cut by one byte", [](std::string d) { return d.substr(0, d.size() - 1); }, "byte "},
    {"the root past the end", [](std::string d) { return setAddress(d, base + 2, 0xFFFFFFF); },
     "byte 10: the arc leads to address 268435455, past the end of the "},
    {"the root inside a node", [](std::string d) { return setAddress(d, base + 2, 7); },
     "byte 10: the arc leads to byte 17, which does not start a node"},
    // The last arc: its flag, its label, its address of 0.
    {"an address back into a node", [](std::string d) { return setAddress(d, d.size() - 4, 1); },
     "byte 179: the arc leads to byte 11, which does not start a node"},
    {"a label index beyond the table", [](std::string d) { return d.replace(root, 1, 1, static_cast<char>((d[root] & 0xE0) | 5)); },
     "byte 16: the arc names label 5 of a table of 2"},
};

TEST(DamagedDictionary, EachDamageIsRefusedWithItsFault) {
    const std::string good = small();
    ASSERT_EQ(refusal(good), std::nullopt);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const std::optional<std::string> error = refusal(damage.apply(good));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->substr(0, 13 + damage.error.size()), "polish.dict: " + damage.error) << *error;
    }
}

// "\fsa", CFSA2, the flags, a label table of one unused entry; then the nodes.
std::string handMade(std::string nodes, std::uint8_t flagsLow = 0x07, std::uint8_t flagsHigh = 0x00) {
    return std::string("\\fsa\xC6", 5) + static_cast<char>(flagsHigh) + static_cast<char>(flagsLow) + '\x01' + '\0' +
           nodes;
}

struct HandMade {
    const char* name;
    std::string dict;
    std::string error;
};

const HandMade faults[] = {
    // The first node's one arc (last, explicit '^') and its address.
    {"an address of six bytes", handMade(std::string("\x40^\x83\x80\x80\x80\x80\x00", 8)),
     "byte 9: the arc's address is longer than 5 bytes"},
    {"the last node's arc leads to the node after it", handMade("\x40^\x03\xE0" "a"),
     "byte 12: an arc of the last node leads to a node after it"},
    {"a label cut off", handMade("\x40^\x03\x60"), "byte 12: the arc is cut short: its label runs past the end of the file"},
    {"a node's count cut off", handMade(std::string("\x00\x40^\x04\x85", 5), 0x07, 0x01),
     "byte 13: the node's count runs past the end of the file"},
    {"a count of six bytes", handMade(std::string("\x80\x80\x80\x80\x80\x00\x40^\x00", 9), 0x07, 0x01),
     "byte 9: the node's count is longer than 5 bytes"},
    {"the last node not ended", handMade(std::string("\x40^\x03\x20" "a\x00", 6)),
     "byte 12: the node is cut short: its last arc is missing"},
};

TEST(DamagedDictionary, FaultsNoWriterMakesAreRefused) {
    for (const HandMade& f : faults) {
        SCOPED_TRACE(f.name);
        const std::optional<std::string> error = refusal(f.dict);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, "polish.dict: " + f.error);
    }
}

TEST(DamagedDictionary, AWalkThatRunsInACircleEnds) {
    // x ; then a node whose 'A' arc leads back to itself: final, an entry
    // at every turn; or not final, no entry at all.
    for (const bool final : {true, false}) {
        SCOPED_TRACE(final ? "final" : "not final");
        const char loop = final ? '\x60' : '\x40';
        std::string error;
        const std::optional<Dictionary> d =
            Dictionary::load(handMade(std::string("\x40^\x03\x40x\x06\x40;\x09") + loop + "A\x09"), testInfo, error);
        ASSERT_TRUE(d) << error;
        const std::vector<Analysis> analyses = d->analyse("x");
        EXPECT_EQ(analyses.size(), final ? Dictionary::maxAnalyses : 0u);
        if (final) {
            EXPECT_EQ(analyses[1].lemma, "xA");
        }
    }
}

TEST(DamagedDictionary, AWalkOfCountlessPathsEnds) {
    // x ; then 19 nodes, each with two arcs to the next: 2^19 paths, each
    // an entry (all arcs final), or none (no arc final).
    for (const bool final : {true, false}) {
        SCOPED_TRACE(final ? "final" : "not final");
        const char flag = final ? '\x20' : '\0';
        std::string nodes = "\x40^\x03\x40x\x06\x40;\x09";
        constexpr std::uint32_t levels = 19;
        for (std::uint32_t i = 0; i < levels; ++i) {
            const char next = i + 1 < levels ? static_cast<char>(0x09 + 6 * (i + 1)) : '\0';
            nodes += std::string{flag, 'A', next, static_cast<char>(flag | 0x40), 'B', next};
        }
        std::string error;
        const std::optional<Dictionary> d = Dictionary::load(handMade(nodes), testInfo, error);
        ASSERT_TRUE(d) << error;
        EXPECT_EQ(d->analyse("x").size(), final ? Dictionary::maxAnalyses : 0u);
    }
}

TEST(DamagedDictionary, AnEntryLongerThanTheBoundIsNotFollowed) {
    // x ; then a chain of nodes, each one 'A' arc to the next (the next
    // bit), the last arc final: one entry of that many bytes.
    for (const std::size_t length : {Dictionary::maxEntryBytes, Dictionary::maxEntryBytes + 1}) {
        SCOPED_TRACE(length);
        std::string nodes = "\x40^\x03\x40x\x06\x40;\x09";
        for (std::size_t i = 0; i + 1 < length; ++i) nodes += "\xC0" "A";
        nodes += std::string("\x60" "A\x00", 3);
        std::string error;
        const std::optional<Dictionary> d = Dictionary::load(handMade(nodes), testInfo, error);
        ASSERT_TRUE(d) << error;
        EXPECT_EQ(d->analyse("x").size(), length <= Dictionary::maxEntryBytes ? 1u : 0u);
    }
}

TEST(DamagedDictionary, TheRealOneCutAnywhereIsRefused) {
    const std::string& whole = realDictionaryFiles().dict;
    if (whole.empty()) GTEST_SKIP() << dictionaryNotBuilt();
    ASSERT_EQ(refusal(whole, realDictionaryFiles().info), std::nullopt);
    for (const std::size_t size : {std::size_t{4}, std::size_t{8}, std::size_t{39}, std::size_t{40}, std::size_t{41},
                                   std::size_t{42}, std::size_t{1000}, std::size_t{4096}, whole.size() / 3,
                                   whole.size() / 2, whole.size() - 4096, whole.size() - 100, whole.size() - 2,
                                   whole.size() - 1}) {
        SCOPED_TRACE(size);
        const std::optional<std::string> error = refusal(whole.substr(0, size), realDictionaryFiles().info);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->substr(0, 13), "polish.dict: ");
    }
}

TEST(DamagedDictionary, TheRealOnesRootMovedIsRefused) {
    std::string d = realDictionaryFiles().dict;
    if (d.empty()) GTEST_SKIP() << dictionaryNotBuilt();
    // Its first node at byte 40: the arc's flag, '^', the root's address 987 (0xDB 0x07).
    ASSERT_EQ(d.substr(40, 4), "\x40^\xDB\x07");
    d[42] = static_cast<char>(0xDC);
    EXPECT_EQ(refusal(d, realDictionaryFiles().info),
              "polish.dict: byte 40: the arc leads to byte 1028, which does not start a node");
}

TEST(DamagedDictionary, TheRealOneWithBytesFlippedIsRefusedOrReadSafely) {
    const std::string& whole = realDictionaryFiles().dict;
    if (whole.empty()) GTEST_SKIP() << dictionaryNotBuilt();
    // Most flips change a label or a final bit, which no check can see:
    // what matters is that nothing reads outside the bytes (the sanitizer
    // build runs this too), and that a refusal says where.
    std::size_t refused = 0;
    for (std::size_t i = 0; i < 48; ++i) {
        const std::size_t at = 40 + i * (whole.size() - 40) / 48 + i % 7;
        for (const std::uint8_t mask : {0xFF, 0x80, 0x40, 0x1F, 0x01}) {
            SCOPED_TRACE(std::to_string(at) + " ^ " + std::to_string(mask));
            std::string d = whole;
            d[at] = static_cast<char>(d[at] ^ mask);
            const std::optional<std::string> error = refusal(d, realDictionaryFiles().info);
            if (!error) continue;
            ++refused;
            EXPECT_EQ(error->substr(0, 18), "polish.dict: byte ") << *error;
        }
    }
    // Flips of the next and last bits unsettle the layout up to its end.
    EXPECT_GT(refused, 0u);
}

}  // namespace
