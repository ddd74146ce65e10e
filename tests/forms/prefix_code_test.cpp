// The PREFIX lemma code: decoded as the morfologik tools decode it, and the
// writer's encoder (the tools' way of choosing the code) undone by it.

#include <gtest/gtest.h>

#include <string>

#include "forms/prefix_code.h"
#include "tests/forms/automaton_writer.h"

namespace {

// Each row gives a form, its code and the lemma the two must make; a null lemma means that the
// decoder has to refuse the code.
struct Case {
    const char* name;
    std::string form;
    std::string code;
    const char* lemma;  // nullptr: refused
};

// The first byte less 'A' is the count of bytes dropped from the form's start, the second the same
// for its end, and the rest is appended. For "ACa" that drops 0 and 2 bytes of the six-byte form,
// the two being one UTF-8 letter, and adds "a": wiara. '@' is one below 'A', so it wraps to 255.
const Case cases[] = {
    {"suffix added", "abc", "AAd", "abcd"},
    {"all replaced", "abc", "ADxyz", "xyz"},
    {"end replaced", "wiar\xC4\x99", "ACa", "wiara"},
    {"start and end dropped", "najlepszy", "DA", "lepszy"},
    {"the same", "go", "AA", "go"},
    {"whole form dropped at either count 255", "go", "@Aon", "on"},
    {"255 in the second count", "go", "A@on", "on"},
    {"counts wrap below A", "abc", std::string("\x41\x40") + "x", "x"},
    {"drops as many as the form has", "abc", "BCz", "z"},
    {"drops one more than the form has", "abc", "CCz", nullptr},
    {"a count of 254 ('?')", "abc", "?Az", nullptr},
    {"one byte", "abc", "A", nullptr},
    {"no bytes", "abc", "", nullptr},
    {"empty form, empty lemma", "", "AA", ""},
};

TEST(PrefixCode, DecodesAsTheToolsDo) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text put in beforehand shows that the decoder appends to its output, and that a
        // refused code leaves the output untouched.
        std::string lemma = "kept:";
        const bool decoded = decodePrefixLemma(c.form, c.code, lemma);
        EXPECT_EQ(decoded, c.lemma != nullptr);
        EXPECT_EQ(lemma, c.lemma ? std::string("kept:") + c.lemma : "kept:");
    }
}

TEST(PrefixCode, UndoesTheToolsEncoding) {
    // Joined with "ab" this makes forms of 256 bytes, with the part shared with the lemma at the
    // end in one and at the start in the other.
    const std::string long254(254, 'x');
    const std::pair<std::string, std::string> pairs[] = {
        {"wiar\xC4\x99", "wiara"},
        {"poszed\xC5\x82", "p\xC3\xB3j\xC5\x9B\xC4\x87"},
        {"go", "on"},
        {"Boga", "B\xC3\xB3g"},
        {"najlepszy", "dobry"},
        {"nienajlepszy", "lepszy"},
        {"abc", ""},
        {"", "abc"},
        // Counts of 255 or more cannot be written: the whole form goes.
        {long254 + "ab", "ab"},
        {"ab" + long254, "ab"},
    };
    // Only the round trip is checked, not which code the encoder chose.
    for (const auto& [form, lemma] : pairs) {
        SCOPED_TRACE(form.substr(0, 20) + " -> " + lemma);
        std::string decoded;
        // A fresh string is needed for each pair, since decoding appends.
        ASSERT_TRUE(decodePrefixLemma(form, encodePrefixLemma(form, lemma), decoded));
        EXPECT_EQ(decoded, lemma);
    }
}

}  // namespace
